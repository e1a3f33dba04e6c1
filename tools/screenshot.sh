#!/usr/bin/env bash
# Takes the README's screenshots: the real window under Xvfb on the second
# question, its cut-out corners made transparent. Needs ImageMagick (and
# xsetroot for the desktop colours). With
# "keyboard", the questionnaire is driven by keys alone and the shot shows
# the next button holding the keyboard focus. With "light" or "dark", the
# window is shot as it sits on a desktop of that colour (plain X11, no
# compositor: the shape cut hard), with a margin of desktop around it.
# Usage: tools/screenshot.sh BUILD_DIR OUTPUT.png [keyboard|light|dark]
set -euo pipefail
velmoran=$(realpath "$1/velmoran")
output=$(realpath -m "$2")
scratch=$(mktemp -d)
app=""
xvfb_pid=""
trap 'kill $app $xvfb_pid 2>/dev/null || true; rm -rf "$scratch"' EXIT

# shellcheck source=../tests/support/x_server.sh
. "$(dirname "$0")/../tests/support/x_server.sh"
start_x_server /dev/null
case "${3:-}" in
    light) xsetroot -solid '#ecebe6' ;;
    dark) xsetroot -solid '#1d1f24' ;;
esac
(cd "$scratch" && SDL_AUDIODRIVER=dummy exec "$velmoran" >/dev/null 2>&1) &
app=$!
window=$(wait_for_window "$app")
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
if [ "${3:-}" = keyboard ]; then
    xdotool windowfocus --sync "$window"
    xdotool key Return Tab
    xdotool type --delay 20 "Zephyr"
    xdotool key Return
    xdotool type --delay 20 "Finland"
    xdotool key Tab
else
    xdotool mousemove $((x + 290)) $((y + 130)) click 1
    sleep 0.2
    xdotool mousemove $((x + 100)) $((y + 86)) click 1
    xdotool type --delay 20 "Zephyr"
    xdotool key Return
    xdotool type --delay 20 "Finl"
    xdotool mousemove $((x + 200)) $((y + 160))
fi
sleep 0.3
if [ "${3:-}" = light ] || [ "${3:-}" = dark ]; then
    margin=24
    import -window root -crop "$((425 + 2 * margin))x$((170 + 2 * margin))+$((x - margin))+$((y - margin))" \
        +repage -strip "$output"
    echo "wrote $output"
    exit 0
fi
import -window root -crop "425x170+$x+$y" +repage "$scratch/window.png"
# The window's shape as an alpha channel: everything but the skin's grey.
skin=$(dirname "$0")/../resources/skin/skin.bmp
convert "$skin" -transparent 'rgb(128,128,128)' -alpha extract "$scratch/alpha.png"
convert "$scratch/window.png" "$scratch/alpha.png" -alpha off -compose CopyOpacity -composite \
    -strip "$output"
echo "wrote $output"
