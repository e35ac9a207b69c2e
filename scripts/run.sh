#!/usr/bin/env bash
# Builds VorlaDeck and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${VORLADECK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel --target vorladeck
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: VorlaDeck needs a graphical session." >&2
    echo "To run it without one, use a virtual display: xvfb-run -s '-screen 0 1920x1080x24' $build/src/vorladeck" >&2
    exit 1
fi
exec "$build/src/vorladeck" "$@"
