#!/usr/bin/env bash
# Takes the README's screenshot: the real window under Xvfb on the second
# question, its cut-out corners made transparent. Needs ImageMagick.
# Usage: tools/screenshot.sh BUILD_DIR OUTPUT.png
set -euo pipefail
velmoran=$(realpath "$1/velmoran")
output=$(realpath -m "$2")
scratch=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <&"$fd"
export DISPLAY=":$number"
(cd "$scratch" && SDL_AUDIODRIVER=dummy exec "$velmoran" >/dev/null 2>&1) &
app=$!
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
xdotool mousemove $((x + 290)) $((y + 130)) click 1
sleep 0.2
xdotool mousemove $((x + 100)) $((y + 86)) click 1
xdotool type --delay 20 "Zephyr"
xdotool key Return
xdotool type --delay 20 "Finl"
xdotool mousemove $((x + 200)) $((y + 160))
sleep 0.3
import -window root -crop "425x170+$x+$y" +repage "$scratch/window.png"
# The window's shape as an alpha channel: everything but the skin's grey.
skin=$(dirname "$0")/../resources/skin/skin.bmp
convert "$skin" -transparent 'rgb(128,128,128)' -alpha extract "$scratch/alpha.png"
convert "$scratch/window.png" "$scratch/alpha.png" -alpha off -compose CopyOpacity -composite \
    -strip "$output"
echo "wrote $output"
