#!/usr/bin/env bash
# The real program under Wayland: a headless compositor of the test's own
# (sway's headless back end: it lets a test type with wtype, take a
# screenshot with grim and read the window tree with swaymsg), the program
# with QT_QPA_PLATFORM=wayland, driven by keyboard through the questionnaire
# to the file. Checks the window's size and app id, that its cut-out is
# transparent, and that the file is byte for byte the expected one.
# Exit 77 (skipped) only where the compositor cannot start.
# Usage: wayland.sh VELMORAN EXPECTED_APP_FILE APP_ID
set -euo pipefail

velmoran=$(realpath "$1")
expected=$(realpath "$2")
app_id=$3

scratch=$(mktemp -d)
chmod 755 "$scratch"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
started_pids=(compositor_pid)
trap end_started EXIT

for tool in sway swaymsg wtype grim; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make deps installs it)"
done

# sway will not run as root: there it runs as a user no account uses.
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
    chown 64124:64124 "$runtime"
    as_compositor=(setpriv --reuid=64124 --regid=64124 --clear-groups)
fi
# A white desktop: whatever of the window is cut out shows white.
cat >"$scratch/sway.conf" <<CONFIG
output HEADLESS-1 resolution 1024x768 position 0 0 bg #ffffff solid_color
default_border none
default_floating_border none
CONFIG
chmod 644 "$scratch/sway.conf"
"${as_compositor[@]}" env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$scratch/sway.conf" >"$scratch/sway.log" 2>&1 &
compositor_pid=$!
# Ready when a client can connect and its output exists: swaymsg, a
# client of its IPC socket, lists HEADLESS-1. Within 20 s.
ipc=""
for _ in $(seq 200); do
    ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
    [ -S "$runtime/wayland-1" ] && [ -n "$ipc" ] &&
        swaymsg -s "$ipc" -t get_outputs 2>/dev/null | grep -q '"name": "HEADLESS-1"' && break
    ipc=""
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$ipc" ]; then
    kill -0 "$compositor_pid" 2>/dev/null && fail "sway runs but has no HEADLESS-1 output after 20 s"
    echo "skipped: the headless Wayland compositor did not start:"
    tail -n 5 "$scratch/sway.log"
    exit 77
fi
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1

# The program's window as the compositor has it: "x y width height".
window_rect() {
    swaymsg -s "$ipc" -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == sys.argv[1]:
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$app_id"
}

pixel() {  # x y: "r g b" of the screen
    grim -t ppm -g "$1,$2 1x1" - | tail -c 3 | od -An -tu1 | xargs
}

work="$scratch/run"
mkdir -p "$work/tmp"
(cd "$work" && exec env QT_QPA_PLATFORM=wayland TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy \
    "$velmoran" >"$work/log" 2>&1) &
app_pid=$!
rect=""
for _ in $(seq 100); do
    rect=$(window_rect || true)
    [ -n "$rect" ] && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/log" >&2; fail "the program ended without a window"; }
    sleep 0.1
done
[ -n "$rect" ] || fail "no window with the app id $app_id"
read -r x y w h <<<"$rect"
[ "$w $h" = "425 170" ] || fail "the window is ${w}x$h, not 425x170"
pass "a 425x170 window with the app id $app_id"

# Drawn: the middle of the window is no longer the white desktop, within 5 s.
for _ in $(seq 50); do
    [ "$(pixel $((x + 212)) $((y + 85)))" != "255 255 255" ] && break
    sleep 0.1
done
[ "$(pixel "$x" "$y")" = "255 255 255" ] || fail "the window's corner is $(pixel "$x" "$y"), not the white desktop"
[ "$(pixel $((x + 212)) $((y + 85)))" != "255 255 255" ] || fail "the window's middle shows the desktop"
grim "$scratch/screen.png" 2>/dev/null || true
pass "the cut-out corner shows the desktop, the panel does not"

# One virtual keyboard for the whole run, made a second before the first
# key: a keyboard that comes and goes loses the press that made it.
keys=(-s 1000 -k Return -s 300 -k Tab -s 200)
for answer in "Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
              "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
    keys+=("$answer" -s 50 -k Return -s 150)
done
keys+=("I make tracker music." -k Return "Here are two of my tunes." -s 100 -k Tab -k space -s 300
       -k Tab -s 100 -k Tab -s 100 -k space)
wtype -d 5 "${keys[@]}"
wait_for_exit "finish under Wayland" 50
cmp "$work/velmoran.app" "$expected" || fail "velmoran.app differs from the expected file"
no_scratch_tune_left "finish under Wayland"
pass "the keyboard leads from begin to finish under Wayland and writes the expected velmoran.app"
