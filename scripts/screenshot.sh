#!/usr/bin/env bash
# Takes docs/operator-window.png: the real application under a virtual display, with the demo
# service loaded from the start panel and a song slide live.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
for tool in xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || { apt-get update && apt-get install -y --no-install-recommends "${tool##*:}"; }
done
build=${VORLADECK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel --target vorladeck

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
# Settings of this run stay out of the user's own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
# The dark appearance, as chosen in the settings window.
mkdir -p "$XDG_CONFIG_HOME/VorlaDeck"
printf '[General]\nappAppearance=dark\n' > "$XDG_CONFIG_HOME/VorlaDeck/VorlaDeck.conf"
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT
sleep 1
"$build/src/vorladeck" >/dev/null 2>&1 &
app=$!

main=$(xdotool search --sync --onlyvisible --name '^VorlaDeck$' | head -1)
sleep 2
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
sleep 1
# The start panel: its third start button opens the demo service.
sheet=$(xdotool search --onlyvisible --pid "$app" | grep -v "^$main$" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$sheet")"
xdotool mousemove $((X + 115)) $((Y + 203)) click 1
sleep 1
# Chorus of the song: select it in the rundown, then send it live with Space.
xdotool mousemove 130 425 click 1
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key space
sleep 1
mkdir -p docs
import -window root -crop 1480x900+0+0 +repage docs/operator-window.png
echo "Wrote docs/operator-window.png"
