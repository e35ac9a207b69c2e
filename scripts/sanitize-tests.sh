#!/usr/bin/env bash
# Builds the model and file tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VORLADECK_SANITIZE_BUILD_DIR:-build-sanitize}
tests=(tst_models tst_fileservice tst_templates tst_normalizer tst_services)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLADECK_SANITIZE=ON \
    -DVORLADECK_WERROR="${VORLADECK_WERROR:-OFF}"
cmake --build "$build" --parallel --target "${tests[@]}"
# Any report ends the test with a failure; halt_on_error keeps the first report readable.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
regex="^($(IFS='|'; echo "${tests[*]}"))\$"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -R "$regex"
