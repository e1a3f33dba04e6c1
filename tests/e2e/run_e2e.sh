#!/usr/bin/env bash
# Drives the real program in a real X server (Xvfb, no window manager) with
# xdotool: the window, its shape, dragging, a whole questionnaire through
# finish, the music and its scratch file, the close button and SIGTERM.
# Usage: run_e2e.sh VELMORAN X_SHAPE_PROBE SKIN_BMP EXPECTED_APP_FILE SILENT_SOCKET
set -euo pipefail

velmoran=$(realpath "$1")
probe=$(realpath "$2")
skin=$(realpath "$3")
expected=$(realpath "$4")
silent_socket=$(realpath "$5")

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
silent_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$silent_pid" ] && kill "$silent_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"

# Stands in for the desktop's URL opener and notes what it was asked to open.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >>"$scratch/opened"
OPENER
chmod +x "$scratch/bin/xdg-open"

# --- Run 1: window, shape, dragging, the whole questionnaire, finish. ---
start_app full
read -r x y w h < <(geometry)
[ "$w $h" = "425 170" ] || fail "window is ${w}x$h, not 425x170"
[ "$x $y" = "$(((1024 - 425) / 2)) $(((768 - 170) / 2))" ] || fail "window at $x,$y is not centred"
pass "425x170 window, centred"

"$probe" "$window" "$skin" || fail "the window's X shape is not the skin's non-grey pixels"
pass "X shape equals the skin's non-grey pixels"

[ "$(find "$work/tmp" -name '*.xm' -perm 600 | wc -l)" -eq 1 ] || fail "no owner-only scratch tune while playing"
# The player opens the sound device after the first paint: a sample that
# is not silence within 10 s.
for _ in $(seq 100); do
    [ "$(head -c 2000000 "$work/audio.raw" 2>/dev/null | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ] && break
    sleep 0.1
done
[ -s "$work/audio.raw" ] || fail "no audio was played within 10 s"
[ "$(head -c 2000000 "$work/audio.raw" | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ] || fail "the audio is silent"
pass "music plays from a scratch tune"

# Left drag on bare skin moves the window by the drag's offset; right drag does not.
read -r x0 y0 _ < <(geometry)
xdotool mousemove $((x0 + 30)) $((y0 + 100)) mousedown 3 mousemove $((x0 + 90)) $((y0 + 140)) mouseup 3
sleep 0.3
read -r x1 y1 _ < <(geometry)
[ "$x1 $y1" = "$x0 $y0" ] || fail "a right drag moved the window"
drag_by 60 -40
pass "left drag moves the window by the drag's offset, right drag does not"

click_at 290 130   # begin
click_at 100 86    # into the answer field
for answer in "Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
              "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
    xdotool type --delay 5 "$answer"
    xdotool key Return
    sleep 0.1
done
xdotool type --delay 5 "I make tracker music."
xdotool key Return
xdotool type --delay 5 "Here are two of my tunes."
click_at 290 130   # next
click_at 180 96    # the mail link
for _ in $(seq 50); do [ -s "$scratch/opened" ] && break; sleep 0.1; done
[ "$(cat "$scratch/opened" 2>/dev/null)" = "mailto:apply@velmoran-sylphade.example?subject=VSR%20Application" ] \
    || fail "the mail link opened '$(cat "$scratch/opened" 2>/dev/null)'"
pass "the mail link hands the mailto URL to the desktop's opener"
click_at 290 130   # finish
wait_for_exit "finish"
cmp "$work/velmoran.app" "$expected" || fail "velmoran.app differs from the expected file"
no_scratch_tune_left "finish"
pass "ten answers, free text and finish write the expected velmoran.app and end the program"

# --- Run 2: the close button ends the program and writes nothing. ---
start_app close
click_at 391 32
wait_for_exit "close button"
[ ! -e "$work/velmoran.app" ] || fail "the close button wrote an application file"
no_scratch_tune_left "close button"
pass "close button ends the program, no file, no scratch tune left"

# --- Runs 3 to 5: an ended session or Ctrl+C closes the window the normal way. ---
for signal in TERM INT HUP; do
    start_app "sig$signal"
    kill "-$signal" "$app_pid"
    wait_for_exit "SIG$signal"
    no_scratch_tune_left "SIG$signal"
    pass "SIG$signal ends the program and leaves no scratch tune"
done

# --- Run 6: the keyboard alone, from begin to finish: no mouse input once
# the window is up. Tab and Shift+Tab in an answer move the focus and put
# nothing into it. ---
start_app keys
focus_window "$window"
xdotool key Return          # begin has the focus
xdotool key Tab             # to the answer field, first in the tab order
xdotool type --delay 5 "Zeph"
xdotool key Tab shift+Tab   # out to next and back
xdotool type --delay 5 "yr"
xdotool key Return
for answer in "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
              "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
    xdotool type --delay 5 "$answer"
    xdotool key Return
done
xdotool type --delay 5 "I make tracker music."
xdotool key Return          # a new line in the free text
xdotool type --delay 5 "Here are two of my tunes."
xdotool key Tab space       # next
sleep 0.2
xdotool key Tab Tab space   # past the mail link to finish
wait_for_exit "keyboard only"
cmp "$work/velmoran.app" "$expected" || fail "keyboard only: velmoran.app differs from the expected file"
pass "the keyboard alone leads from begin to finish and writes the expected velmoran.app"

# --- Runs 7 and 8: a sound server that accepts and never answers holds
# neither the questionnaire nor closing, by the close button or SIGTERM. ---
"$silent_socket" "$scratch/silent-pulse" &
silent_pid=$!
for _ in $(seq 50); do [ -S "$scratch/silent-pulse" ] && break; sleep 0.1; done
# Closing at once falls while the player still waits on the server; SIGTERM
# comes after a first answer, as the window answers meanwhile.
for how in close TERM; do
    start_app "silent-$how" SDL_AUDIODRIVER= PULSE_SERVER="unix:$scratch/silent-pulse"
    if [ "$how" = TERM ]; then
        click_at 290 130   # begin
        click_at 100 86
        xdotool type --delay 5 "Zephyr"
        xdotool key Return
        sleep 0.3
        kill -TERM "$app_pid"
    else
        click_at 391 32
    fi
    wait_for_exit "silent server, $how" 20
    no_scratch_tune_left "silent server, $how"
    pass "with a silent sound server, $how ends the program within 2 s and leaves no scratch tune"
done
kill "$silent_pid" 2>/dev/null || true

# --- Run 9: SIGTERM while a message box is open (the player's, for a sound
# system that cannot start) ends the process, box and all. ---
start_app box SDL_AUDIODRIVER=velmoran-no-such-driver
for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -ge 2 ] || fail "the player's message box did not open"
kill -TERM "$app_pid"
wait_for_exit "SIGTERM with a message box open" 20
no_scratch_tune_left "SIGTERM with a message box open"
pass "SIGTERM with a message box open ends the process within 2 s"

# --- Run 10: no display, or a dead one: one line, exit status 1, nothing left. ---
for display in unset ":$((${DISPLAY#:} + 50))"; do
    work="$scratch/nodisplay-${display#:}"
    mkdir -p "$work/tmp"
    status=0
    if [ "$display" = unset ]; then
        (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" "$velmoran" >"$work/out" 2>"$work/err") || status=$?
    else
        (cd "$work" && env -u WAYLAND_DISPLAY DISPLAY="$display" TMPDIR="$work/tmp" "$velmoran" >"$work/out" 2>"$work/err") || status=$?
    fi
    [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "no display ($display): exit status $status, not 1"; }
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^velmoran: cannot open a window' "$work/err" \
        || { cat "$work/err" >&2; fail "no display ($display): not one clear line on stderr"; }
    [ -z "$(ls -A "$work/tmp")" ] || fail "no display ($display): something was left in TMPDIR"
    pass "no display ($display): one line on stderr, exit status 1, nothing left"
done
