#!/usr/bin/env bash
# The real program where its surroundings are hostile: a window manager
# between it and the X server, two monitors, a screen smaller than the window, tight
# file and memory limits, descriptors handed down, a session bus that never
# answers, a stderr nobody reads, an X server that goes away, a TMPDIR whose
# name is not UTF-8 (process limits: process_limits.sh). Each case: no crash, the
# window works where it can, one clear line where it cannot, and never a
# scratch tune left behind.
# Usage: hostile_environment.sh VELMORAN WM_READY_PROBE SILENT_SOCKET
set -euo pipefail

velmoran=$(realpath "$1")
wm_probe=$(realpath "$2")
silent_socket=$(realpath "$3")
scratch=$(mktemp -d)
chmod 755 "$scratch"
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
started_pids=(wm_pid)
trap end_started EXIT

# close_by_signal WHAT: SIGTERM ends it the normal way: status 0, no tune.
close_by_signal() {
    kill -TERM "$app_pid"
    wait_for_exit "$1"
    [ "$app_status" -eq 0 ] || fail "$1: exit status $app_status after SIGTERM"
    no_scratch_tune_left "$1"
}

start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"

# --- Under a window manager: the first drag, and every one after, moves the
# window by exactly the pointer's offset, however soon it comes. ---
start_window_manager "$wm_probe" "$scratch/openbox.log" || fail "no window manager"
start_app window-manager
drag_by 60 -40
drag_by -35 25
drag_by 5 5
close_by_signal "under a window manager"
kill "$wm_pid"
wait "$wm_pid" 2>/dev/null || true
wm_pid=""
pass "under a window manager the first drag and those after it move the window exactly"

# --- stderr a pipe whose reader has gone: Qt's first warning (no
# XDG_RUNTIME_DIR) fails to be written and the program goes on. ---
work="$scratch/sigpipe"
mkdir -p "$work/tmp"
mkfifo "$work/stderr"
(cd "$work" && exec 7<>"$work/stderr" 2>"$work/stderr" 7<&- &&
    exec env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy "$velmoran" >"$work/log") &
app_pid=$!
window=$(wait_for_window "$app_pid") || fail "stderr without a reader: no window (SIGPIPE?)"
close_by_signal "stderr without a reader"
pass "a stderr nobody reads does not end the program"

# --- Limits the window cannot start under: one line, exit 1, no tune. ---
for limit in "--nofile=8:cannot start: the open-file limit is 8" \
             "--as=$((80 * 1024 * 1024)):address space is limited to 80 MiB" \
             "--as=$((100 * 1024 * 1024)):address space is limited to 100 MiB"; do
    option=${limit%%:*}
    expected=${limit#*:}
    work="$scratch/limit$option"
    mkdir -p "$work/tmp"
    status=0
    (cd "$work" && exec env TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy \
        timeout 20 prlimit "$option" "$velmoran" >"$work/out" 2>"$work/err") || status=$?
    [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "prlimit $option: exit status $status, not 1"; }
    grep -q "^velmoran: .*$expected" "$work/err" || { cat "$work/err" >&2; fail "prlimit $option: no line naming the cause"; }
    ! grep -q "no display answers" "$work/err" || fail "prlimit $option: blames the display"
    no_scratch_tune_left "prlimit $option"
    pass "prlimit $option: exit 1 with '$(grep '^velmoran:' "$work/err" | head -n 1)'"
done

# --- 20 descriptors handed down and a limit of 32: what is free counts,
# not the limit, and the program says so before anything can be lost. ---
work="$scratch/inherited-descriptors"
mkdir -p "$work/tmp"
status=0
(cd "$work" && for fd in $(seq 10 29); do eval "exec $fd</dev/null"; done &&
    exec env TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy timeout 20 prlimit --nofile=32 "$velmoran" \
    >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "20 descriptors handed down: exit status $status, not 1"; }
grep -Eq '^velmoran: cannot start: the open-file limit is 32 with (2[3-9]|3[0-2]) files open already' "$work/err" ||
    { cat "$work/err" >&2; fail "20 descriptors handed down: no line naming the cause"; }
no_scratch_tune_left "20 descriptors handed down"
pass "20 descriptors handed down under a limit of 32: $(head -n 1 "$work/err")"

# --- A session bus that takes connections and never answers (its daemon
# stopped, or a socket that only listens): the window within 5 s, one note,
# SIGTERM answered, no tune left. ---
cat >"$scratch/bus.conf" <<CONFIG
<busconfig><type>session</type><listen>unix:path=$scratch/stopped-bus.socket</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONFIG
dbus-daemon --config-file="$scratch/bus.conf" --nofork --print-address >"$scratch/bus.address" 2>"$scratch/bus.log" &
bus_pid=$!
started_pids+=(bus_pid)
for _ in $(seq 50); do [ -s "$scratch/bus.address" ] && break; sleep 0.1; done
[ -s "$scratch/bus.address" ] || fail "the test's own bus did not start"
kill -STOP "$bus_pid"
"$silent_socket" "$scratch/silent-bus.socket" &
silent_pid=$!
started_pids+=(silent_pid)
for _ in $(seq 50); do [ -S "$scratch/silent-bus.socket" ] && break; sleep 0.1; done
for bus in stopped-bus silent-bus; do
    started=$(date +%s%N)
    start_app "$bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/$bus.socket" SDL_AUDIODRIVER=dummy
    waited=$((($(date +%s%N) - started) / 1000000))
    [ "$waited" -le 5000 ] || fail "$bus: the window came after $waited ms"
    grep -q '^velmoran: the session bus does not answer' "$work/log" || fail "$bus: no note on stderr"
    focus_window "$window"
    xdotool key Return Tab  # begin, then the answer field
    xdotool type --delay 5 "Zephyr"
    xdotool key Tab         # the next button's focus mark
    close_by_signal "$bus"
    pass "$bus: the window after $waited ms, with one note on stderr; SIGTERM ends it"
done
kill -CONT "$bus_pid"

# --- A TMPDIR whose name is not UTF-8: the tune is written there and plays. ---
odd_tmp=$(printf '%s/odd/not-\377\376-utf8' "$scratch")
mkdir -p "$odd_tmp"
start_app odd-tmpdir TMPDIR="$odd_tmp"
# The player opens the sound device after the first paint: music is a
# sound file with a sample that is not silence, within 10 s.
for _ in $(seq 100); do
    [ "$(head -c 2000000 "$work/audio.raw" 2>/dev/null | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ] && break
    sleep 0.1
done
[ "$(find "$odd_tmp" -name 'velmoran-*.xm' | wc -l)" -eq 1 ] || fail "no scratch tune in the non-UTF-8 TMPDIR"
[ "$(head -c 2000000 "$work/audio.raw" 2>/dev/null | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ] \
    || fail "no music from a non-UTF-8 TMPDIR within 10 s"
kill -TERM "$app_pid"
wait_for_exit "non-UTF-8 TMPDIR"
[ -z "$(ls -A "$odd_tmp")" ] || fail "a scratch tune was left in the non-UTF-8 TMPDIR"
pass "the music plays from a TMPDIR whose name is not UTF-8"

# --- The X connection lost: the client killed (as xkill does), then the
# server itself. The program ends, and its tune goes with it. ---
start_app xkill
xdotool windowkill "$window"
wait_for_exit "client killed"
[ "$app_status" -ne 0 ] || fail "client killed: exit status 0"
no_scratch_tune_left "client killed"
pass "a client killed by the X server ends with status $app_status and leaves no tune"

# --- Two monitors side by side, the primary on the right: the window opens
# centred on the monitor with the pointer. ---
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
start_x_server "$scratch/xvfb-wide.log" 2048x768 || fail "a wide Xvfb did not start"
xrandr --setmonitor left 1024/270x768/203+0+0 none >/dev/null
xrandr --setmonitor '*right' 1024/270x768/203+1024+0 screen >/dev/null
for case in "1500:1024:the primary on the right" "300:0:the other one, at the origin"; do
    IFS=: read -r pointer_x monitor_x what <<<"$case"
    xdotool mousemove "$pointer_x" 400
    start_app "monitors-$pointer_x" SDL_AUDIODRIVER=dummy
    read -r x y _ < <(geometry)
    [ "$x $y" = "$((monitor_x + (1024 - 425) / 2)) $(((768 - 170) / 2))" ] ||
        fail "with the pointer on $what the window opened at $x,$y"
    close_by_signal "two monitors"
    pass "with the pointer on $what the window opens centred on it"
done

# A small screen of its own, which this case then takes away.
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
start_x_server "$scratch/xvfb-small.log" 320x200 || fail "a small Xvfb did not start"
start_app small-screen
read -r x y w _ < <(geometry)
[ $((x + 383)) -ge 0 ] && [ $((x + 399)) -le 320 ] && [ $((y + 25)) -ge 0 ] && [ $((y + 40)) -le 200 ] \
    || fail "on a 320x200 screen the close button is at $((x + 383)),$((y + 25)), off the screen"
pass "on a 320x200 screen the window opens at $x,$y with its close button on the screen"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
wait_for_exit "X server gone"
[ "$app_status" -ne 0 ] || fail "X server gone: exit status 0"
no_scratch_tune_left "X server gone"
pass "an X server that goes away ends the program (status $app_status) and leaves no tune"
