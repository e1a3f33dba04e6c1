#!/usr/bin/env bash
# velmoran.exe under wine64, driven with xdotool as a person would, in the
# Windows tests' prefix with an X server and a PulseAudio null sink of this
# run's own: the shaped window, dragging, the stages, Enter and the focus,
# the mail link's mailto: (a stand-in mail program registered in the
# prefix), finish writing the same velmoran.app as the Linux build, a
# read-only file giving the error box with the window kept, the music and
# its scratch file gone at every close path, and the notice after finish
# with its Simple MAPI call (a stand-in MAPI mail client registered in the
# prefix) and its fallback.
# The shape is checked with the Linux build's x_shape_probe where there is
# one (X_SHAPE_PROBE, else build/tests/x_shape_probe of the source tree).
# Usage: velmoran_e2e.sh PREFIX_ROOT VELMORAN.EXE FAKE_MAPI.DLL EXPECTED_APP SKIN_BMP ADDRESS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
exe=$(realpath "$2")
fake_mapi=$(realpath "$3")
expected=$(realpath "$4")
skin=$(realpath "$5")
address=$6
probe=${X_SHAPE_PROBE:-$here/../../build/tests/x_shape_probe}
# shellcheck source=tests/windows/wine_env.sh
. "$here/wine_env.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

[ -d "$root/prefix" ] || fail "no Wine prefix in $root (make_wine_prefix.sh makes it)"
wine_environment "$root"
scratch=$(mktemp -d "$root/e2e.XXXXXX")
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    # What this run registered goes again: the prefix is shared.
    [ -f "$scratch/unregister.reg" ] &&
        timeout 60 "$wine_loader" regedit /S "$(wine_path "$scratch/unregister.reg")" || true
    stop_wine_session
    rm -rf "$scratch"
}
trap cleanup EXIT
start_wine_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
start_wine_sound "$scratch" || fail "the sound server did not start"

# Stand-ins, registered in the prefix: a mail program for mailto: (what
# Wine's browser hands a mailto: link to) and a Simple MAPI mail client.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/mailer" <<MAILER
#!/bin/sh
printf '%s\n' "\$*" >>"$scratch/mailto"
MAILER
chmod +x "$scratch/bin/mailer"
cp "$fake_mapi" "$scratch/fake_mapi.dll"
reg_path() { wine_path "$1" | sed 's/\\/\\\\/g'; }
cat >"$scratch/register.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]
"Mailers"="$scratch/bin/mailer"

[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail]
@="Velmoran Test Mail"

[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Velmoran Test Mail]
"DLLPath"="$(reg_path "$scratch/fake_mapi.dll")"
REG
cat >"$scratch/unregister.reg" <<REG
Windows Registry Editor Version 5.00

[-HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]

[-HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail\\Velmoran Test Mail]

[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail]
@="Native Mail Client"
REG
timeout 60 "$wine_loader" regedit /S "$(wine_path "$scratch/register.reg")" ||
    fail "the stand-ins could not be registered"
export FAKE_MAPI_RECORD
FAKE_MAPI_RECORD=$(wine_path "$scratch/mapi")
temp_folder="$WINEPREFIX/drive_c/users/$(id -un)/Temp"

# start_app NAME [NAME=VALUE...]: velmoran.exe in $scratch/NAME; sets work,
# app_pid, window, wx and wy.
start_app() {
    work="$scratch/$1"
    shift
    mkdir -p "$work"
    tunes_before=$(tunes) # the prefix is shared: only this run's tune counts
    (cd "$work" && exec env "$@" timeout -k 5 300 "$wine_loader" "$exe" >"$work/log" 2>&1) &
    app_pid=$!
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^application generator' 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$work/log" >&2; fail "$(basename "$work"): no window within 30 s"; }
    sleep 1 # Wine maps, then Qt draws
    read -r wx wy < <(position)
}
position() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; sleep 0.3; }
# wait_for_exit WHAT: the program ends within 10 s.
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return 0; }
        sleep 0.1
    done
    fail "$1: the program did not end within 10 s"
}
# Streams on the null sink; scratch tunes in the Windows temporary folder.
streams() { pactl list short sink-inputs 2>/dev/null | wc -l; }
tunes() { find "$temp_folder" -maxdepth 1 -name 'velmoran-*.xm' 2>/dev/null | wc -l; }
wait_for_music() {
    for _ in $(seq 100); do
        [ "$(streams)" -ge 1 ] && return 0
        sleep 0.1
    done
    fail "$1: no music stream on the sound server within 10 s"
}
nothing_left() {
    for _ in $(seq 50); do
        [ "$(streams)" -eq 0 ] && [ "$(tunes)" -eq "$tunes_before" ] && return 0
        sleep 0.1
    done
    fail "$1: $(streams) music stream(s) and $(($(tunes) - tunes_before)) scratch tune(s) left"
}
answer_all() {
    xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3
    click_at 30 100  # bare skin: Wine activates the window on a first click
    click_at 290 130 # begin
    click_at 100 86  # into the answer field: Wine gives the focus on a click
    local answer
    for answer in "Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
                  "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
        xdotool type --delay 5 "$answer"
        xdotool key Return
        sleep 0.15
    done
    xdotool type --delay 5 "I make tracker music."
    xdotool key Return # a new line in the free text, not next
    xdotool type --delay 5 "Here are two of my tunes."
    click_at 290 130 # next
}
visible_windows() {
    xdotool search --onlyvisible --name '' 2>/dev/null | while read -r id; do
        printf '%s ' "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
    [ -e "$work/velmoran.app" ] && printf '(velmoran.app written)'
}
# The notification area's icon after finish: Wine's system tray window.
tray_icon() {
    local tray=""
    for _ in $(seq 100); do
        tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1) || true
        [ -n "$tray" ] && break
        sleep 0.1
    done
    [ -n "$tray" ] || fail "$1: no icon in the notification area within 10 s (windows: $(visible_windows))"
    sleep 1 # the icon drawn into it
    read -r tx ty < <(xwininfo -id "$tray" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
}
# The icon's menu, opened with the right button: keys sent before it is up
# would go elsewhere, and those that reach it late would pick another item.
# It is a new window with a name (the notice's balloon has none).
open_icon_menu() {
    local before menu=""
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    xdotool mousemove $((tx + 10)) $((ty + 10)) click 3
    for _ in $(seq 100); do
        for id in $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '' 2>/dev/null | sort)); do
            [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ] && menu=$id
        done
        [ -n "$menu" ] && break
        sleep 0.1
    done
    [ -n "$menu" ] || fail "$1: the icon's menu did not open within 10 s (windows: $(visible_windows))"
    sleep 0.3 # drawn and taking keys
}

# --- The whole questionnaire with the mouse; the notice's MAPI call. ---
start_app full
[ "$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 425x170 ] ||
    fail "the window is not 425x170"
[ "$wx $wy" = "$(((1024 - 425) / 2)) $(((768 - 170) / 2))" ] || fail "the window at $wx,$wy is not centred"
pass "425x170 window, centred"
if [ -x "$probe" ]; then
    "$probe" "$window" "$skin" || fail "Wine's X shape of the window is not the skin's non-grey pixels"
    pass "the window's X shape is the skin's non-grey pixels"
else
    echo "note: no x_shape_probe of a Linux build at $probe: the shape is not checked"
fi
wait_for_music full
[ "$(tunes)" -eq $((tunes_before + 1)) ] || fail "no scratch tune in the temporary folder while the music plays"
pass "the music plays (a stream on the null sink) from a scratch tune in the temporary folder"
xdotool mousemove $((wx + 30)) $((wy + 100)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((wx + 30 + step * 12)) $((wy + 100 - step * 8))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
read -r x1 y1 < <(position)
[ "$x1 $y1" = "$((wx + 60)) $((wy - 40))" ] || fail "a drag by 60,-40 put the window at $x1,$y1"
wx=$x1 wy=$y1
pass "a drag on the skin moves the window by the drag's offset"
answer_all
click_at 180 96 # the mail link
for _ in $(seq 100); do [ -s "$scratch/mailto" ] && break; sleep 0.1; done
[ "$(cat "$scratch/mailto" 2>/dev/null)" = "mailto:$address?subject=VSR%20Application" ] ||
    fail "the mail link opened '$(cat "$scratch/mailto" 2>/dev/null)'"
pass "the mail link hands mailto:$address?subject=VSR%20Application to the mail program"
click_at 290 130 # finish
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^application generator' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^application generator' >/dev/null 2>&1 && fail "the window stayed after finish"
cmp "$work/velmoran.app" "$expected" || fail "velmoran.app differs from what the Linux build writes"
nothing_left "finish"
pass "finish writes the Linux build's velmoran.app byte for byte, closes the window, the music and its scratch tune are gone"
tray_icon finish
xdotool mousemove $((tx + 10)) $((ty + 10)) click 1
for _ in $(seq 100); do [ -s "$scratch/mapi" ] && break; sleep 0.1; done
want="call MAPISendMailW
flags 9
subject VSR Application
to 1 $address SMTP:$address
file $(wine_path "$work/velmoran.app") velmoran.app"
[ "$(cat "$scratch/mapi" 2>/dev/null)" = "$want" ] || fail "the MAPI call was: $(cat "$scratch/mapi" 2>/dev/null)"
wait_for_exit "the notice, used"
pass "the notice's icon attaches the file to a new mail by Simple MAPI (MAPISendMailW: subject, address, the file), then the program ends"

# --- The keyboard alone, once Wine has given the window the focus (a click
# on bare skin): Enter begins, Tab reaches the field, Enter takes each
# answer, Enter in the free text starts a line, Tab and Space press next and
# then finish past the mail link. ---
rm -f "$scratch/mapi"
start_app keys
wait_for_music keys
xdotool windowactivate "$window" 2>/dev/null || true
click_at 30 100
xdotool key Return
sleep 0.3
xdotool key Tab
for answer in "Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
              "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
    xdotool type --delay 5 "$answer"
    xdotool key Return
    sleep 0.15
done
xdotool type --delay 5 "I make tracker music."
xdotool key Return
xdotool type --delay 5 "Here are two of my tunes."
xdotool key Tab space
sleep 0.3
xdotool key Tab Tab space
for _ in $(seq 100); do [ -s "$work/velmoran.app" ] && break; sleep 0.1; done
cmp "$work/velmoran.app" "$expected" || fail "keyboard only: velmoran.app differs from what the Linux build writes"
pass "the keyboard alone (Enter, Tab, Space) leads from begin to finish and writes the same velmoran.app"
tray_icon keys
open_icon_menu keys
xdotool key Down Down Down Return # Attach, Show file, (line), Dismiss
wait_for_exit "the notice, dismissed from its menu"
[ ! -e "$scratch/mapi" ] || fail "dismissing the notice attached the file: $(cat "$scratch/mapi")"
nothing_left "the notice, dismissed"
pass "the notice's menu dismisses it and the program ends"

# --- No MAPI client answers: mailto: and the file shown in Explorer. ---
: >"$scratch/mailto"
rm -f "$scratch/mapi"
start_app fallback FAKE_MAPI_ANSWER=2
wait_for_music fallback # the music starts once the window is drawn
answer_all
sleep 0.6 # finish where next was: not taken as a double click
click_at 290 130 # finish
tray_icon fallback
xdotool mousemove $((tx + 10)) $((ty + 10)) click 1
for _ in $(seq 100); do [ -s "$scratch/mailto" ] && break; sleep 0.1; done
[ -s "$scratch/mapi" ] || fail "fallback: MAPI was not asked first"
[ "$(cat "$scratch/mailto" 2>/dev/null)" = "mailto:$address?subject=VSR%20Application" ] ||
    fail "fallback: the mail link opened '$(cat "$scratch/mailto" 2>/dev/null)'"
wait_for_exit "the notice, fallen back"
pass "where MAPI fails, the mailto: link opens instead and the program ends"
timeout 20 "$wine_loader" wineboot --end-session >/dev/null 2>&1 || true # Explorer's window, if any

# --- The close button. ---
start_app close
wait_for_music close
click_at 391 32
wait_for_exit "the close button"
[ ! -e "$work/velmoran.app" ] || fail "the close button wrote an application file"
nothing_left "the close button"
pass "the close button ends the program; no file, no music, no scratch tune left"

# --- Logoff or shutdown: the session ends. ---
start_app session
wait_for_music session
timeout 60 "$wine_loader" wineboot --end-session >/dev/null 2>&1 || true
wait_for_exit "the end of the session"
nothing_left "the end of the session"
pass "the end of the session ends the program; no music, no scratch tune left"

# --- Killed outright (a crash): Windows removes the scratch tune itself. ---
start_app killed
wait_for_music killed
[ "$(tunes)" -eq $((tunes_before + 1)) ] || fail "killed: no scratch tune while the music plays"
wine_process=$(pgrep -P "$app_pid" | head -1) || true
[ -n "$wine_process" ] || fail "killed: the program's process was not found"
kill -KILL "$wine_process"
wait "$app_pid" 2>/dev/null || true
app_pid=""
nothing_left "killed"
pass "killed outright, the program leaves no music and no scratch tune (deleted on close by Windows)"

# --- A read-only earlier file: the error box, the window kept, the file kept. ---
mkdir -p "$scratch/read-only"
printf 'the earlier application\r\n' >"$scratch/read-only/velmoran.app"
chmod 444 "$scratch/read-only/velmoran.app"
start_app read-only
wait_for_music read-only
answer_all
sleep 0.6 # finish where next was: not taken as a double click
click_at 290 130 # finish
box=""
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^\[ vsr vozoro \]$' 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "read-only: no error box captioned [ vsr vozoro ]"
xdotool search --onlyvisible --name '^application generator' >/dev/null || fail "read-only: the window closed"
[ "$(cat "$work/velmoran.app")" = "$(printf 'the earlier application\r\n')" ] || fail "read-only: the file changed"
[ "$(ls -A "$work")" = "$(printf 'log\nvelmoran.app')" ] || fail "read-only: left behind: $(ls -A "$work")"
pass "a read-only velmoran.app: the error box, the window kept, the file as it was, nothing left beside it"
xdotool key --window "$box" Return
sleep 0.5
click_at 391 32
wait_for_exit "read-only, then the close button"
nothing_left "read-only, then the close button"
