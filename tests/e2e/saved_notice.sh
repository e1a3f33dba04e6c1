#!/usr/bin/env bash
# After finish: one line on stdout naming the file, and a desktop
# notification whose actions attach the file to an e-mail or show it. On a
# private session bus with a notification server of the test's own, and
# stand-ins for xdg-email and xdg-open that note their arguments. The
# program itself ends within 2 s of finish in every case; the notice's
# helper ends when its notification is acted on or closed.
# Usage: saved_notice.sh VELMORAN FAKE_NOTIFICATIONS ADDRESS APP_ID
set -euo pipefail

velmoran=$(realpath "$1")
fake=$(realpath "$2")
address=$3
app_id=$4

scratch=$(mktemp -d)
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
started_pids=(server_pid bus_pid)
trap 'pkill -f "$scratch/prog/velmoran-notice" 2>/dev/null || true; end_started' EXIT
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"

# The program, and beside it (where it looks for its helper) a stand-in that
# notes each start of the helper, then runs it.
mkdir -p "$scratch/prog"
cp "$velmoran" "$scratch/prog/"
cp "$(dirname "$velmoran")/velmoran-notice" "$scratch/prog/velmoran-notice.real"
cat >"$scratch/prog/velmoran-notice" <<HELPER
#!/bin/sh
echo started >>"$scratch/helper-starts"
exec "$scratch/prog/velmoran-notice.real" "\$@"
HELPER
chmod +x "$scratch/prog/velmoran-notice"
velmoran="$scratch/prog/velmoran"

# A private session bus.
dbus-daemon --session --nofork --address="unix:path=$scratch/bus" >"$scratch/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 50); do [ -S "$scratch/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus"
unset XDG_RUNTIME_DIR

# Stand-ins that note each argument on a line of its own.
mkdir -p "$scratch/bin"
for tool in xdg-email xdg-open; do
    cat >"$scratch/bin/$tool" <<TOOL
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done >"$scratch/$tool.args"
TOOL
    chmod +x "$scratch/bin/$tool"
done

start_server() {  # [--silent]
    rm -f "$scratch/record"
    "$fake" "$scratch/record" "$@" >"$scratch/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do grep -q ready "$scratch/record" 2>/dev/null && break; sleep 0.1; done
    grep -q ready "$scratch/record" || fail "the fake notification server did not start"
}

stop_server() {
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

helper_running() { pgrep -f "$scratch/prog/velmoran-notice" >/dev/null; }

wait_for_helper_end() {  # WHAT TENTHS
    for _ in $(seq "$2"); do helper_running || return 0; sleep 0.1; done
    fail "$1: velmoran-notice still runs"
}

control() {  # METHOD [ARGUMENT]
    dbus-send --session --print-reply --dest=org.freedesktop.Notifications /test \
        "example.velmoran.Test.$1" ${2:+"string:$2"} >/dev/null
}

# run_to_finish NAME: the whole questionnaire in a folder named NAME, then
# finish; the program must end within 2 s. Sets work and file.
run_to_finish() {
    start_app "$1"
    finish_by_keyboard
    wait_for_exit "$1: finish" 20
    [ "$app_status" -eq 0 ] || fail "$1: exit status $app_status"
    file=$(realpath "$work/velmoran.app")
    grep -qxF "Application saved: $file" "$work/log" || { cat "$work/log" >&2; fail "$1: no line on stdout naming $file"; }
}

# --- A folder whose name a shell would take apart; "Attach to an e-mail". ---
start_server
hostile_name="it's a \"folder\" \$(touch x) \`touch y\` ; z"
run_to_finish "$hostile_name"
for _ in $(seq 20); do grep -q '^Notify' "$scratch/record" && break; sleep 0.1; done
notify=$(grep '^Notify' "$scratch/record") || fail "no notification"
case "$notify" in
    *"icon=$app_id "*"summary=Application saved "*"desktop-entry=$app_id "*"body=$file\\n"*) ;;
    *) fail "the notification lacks the icon, the hint or the path: $notify" ;;
esac
case "$notify" in
    *"actions=attach|Attach to an e-mail|show|Show file "*) ;;
    *) fail "the notification's actions: $notify" ;;
esac
helper_running || fail "no helper serves the notification's actions"
pass "finish prints the path, ends within 2 s, and a notification names the file"
control Invoke attach
for _ in $(seq 30); do [ -s "$scratch/xdg-email.args" ] && break; sleep 0.1; done
expected_args=$(printf '%s\n' --subject "VSR Application" --attach "$file" "$address")
[ "$(cat "$scratch/xdg-email.args" 2>/dev/null)" = "$expected_args" ] \
    || fail "xdg-email got: $(cat "$scratch/xdg-email.args" 2>/dev/null)"
wait_for_helper_end "after attach" 30
[ -z "$(find "$scratch" -name x -o -name y -o -name z)" ] || fail "something in the folder's name was run"
pass "Attach to an e-mail runs xdg-email with the path, subject and address as they are; nothing else runs"

# --- "Show file": the folder goes to the file manager's stand-in. ---
run_to_finish "show"
for _ in $(seq 20); do helper_running && break; sleep 0.1; done
sleep 0.3
control Invoke show
for _ in $(seq 30); do [ -s "$scratch/xdg-open.args" ] && break; sleep 0.1; done
[ "$(cat "$scratch/xdg-open.args" 2>/dev/null)" = "$(dirname "$file")" ] \
    || fail "xdg-open got: $(cat "$scratch/xdg-open.args" 2>/dev/null)"
wait_for_helper_end "after show" 30
pass "Show file opens the file's folder"

# --- The notification closed: the helper ends. ---
run_to_finish "closed"
for _ in $(seq 20); do helper_running && break; sleep 0.1; done
sleep 0.3
control Close
wait_for_helper_end "after the notification closed" 30
pass "the helper ends when the notification is closed"

# --- A server that never answers: the program still ends at once, and the
# helper gives up after its bound. ---
stop_server
start_server --silent
run_to_finish "silent server"
wait_for_helper_end "with a silent server" 60
pass "a notification server that never answers holds neither the program nor the helper"

# --- No server at all: no helper starts. ---
stop_server
rm -f "$scratch/helper-starts"
run_to_finish "no server"
sleep 0.5
[ ! -e "$scratch/helper-starts" ] || fail "a helper started with no notification server"
pass "with no notification server the program ends and starts no helper"

# --- A failed write: the error box, no line and no notification. ---
start_server
rm -f "$scratch/helper-starts"
mkdir -p "$scratch/failed/velmoran.app"  # a directory where the file goes
start_app failed
finish_by_keyboard
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "failed write: the program ended"
kill -TERM "$app_pid"   # dismisses the error box and closes
wait_for_exit "failed write" 20
! grep -q "Application saved" "$work/log" || fail "failed write: a line on stdout"
! grep -q '^Notify' "$scratch/record" || fail "failed write: a notification"
[ ! -e "$scratch/helper-starts" ] || fail "failed write: a helper started"
pass "a failed write shows no line and no notification"
