#!/usr/bin/env bash
# The real program under a process limit of 1 to 6, which leaves it that
# many threads at most: under each it either works (the keyboard leads to
# finish and the expected file) or ends within 5 s with one line naming the
# cause and exit status 1; SIGTERM is answered with the keyboard focus on a
# picture button; no scratch tune is ever left. A limit binds only an
# unprivileged user and counts every process of that user, so the program
# runs as a uid no account uses, from a copy that uid can reach.
# Usage: process_limits.sh VELMORAN EXPECTED_APP_FILE
set -euo pipefail

scratch=$(mktemp -d)
chmod 755 "$scratch"
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
started_pids=()
unused_uid=64123
# Every process of the uid counts against its limit: none may be left from
# an earlier run, and none of this run's is left after it.
trap 'status=$?; pkill -KILL -U "$unused_uid" 2>/dev/null || true; end_started "$status"' EXIT

[ "$(id -u)" -eq 0 ] || skip "needs root (to run the program as an unused uid, which the limit binds)"
! getent passwd "$unused_uid" >/dev/null || skip "uid $unused_uid belongs to an account"
pkill -KILL -U "$unused_uid" 2>/dev/null || true
expected=$(realpath "$2")
velmoran=$(reachable_copy "$(realpath "$1")" "$unused_uid") ||
    skip "uid $unused_uid cannot reach $scratch (a folder above it is closed to others)"
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"

# start_limited NAME LIMIT: the program as the unused uid under the limit;
# sets work, app_pid and window (empty when it ended first, within 5 s).
start_limited() {
    work="$scratch/$1"
    mkdir -p "$work/tmp"
    chmod 777 "$work" "$work/tmp"
    (cd "$work" && exec setpriv --reuid="$unused_uid" --regid="$unused_uid" --clear-groups \
        env TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy prlimit --nproc="$2" "$velmoran" \
        >"$work/log" 2>"$work/err") &
    app_pid=$!
    window=$(wait_for_window "$app_pid" 50) && return 0
    window=""
    ! kill -0 "$app_pid" 2>/dev/null || fail "limit $2: neither a window nor an end within 5 s: $(cat "$work/err")"
}

# ended_clearly WHAT: the program ended at once with one line and status 1.
ended_clearly() {
    wait_for_exit "$1" 50
    [ "$app_status" -eq 1 ] || fail "$1: ended with status $app_status, not 1: $(cat "$work/err")"
    [ "$(grep -c '^velmoran: ' "$work/err")" -eq 1 ] || fail "$1: not one line naming the cause: $(cat "$work/err")"
    no_scratch_tune_left "$1"
}

for limit in 1 2 3 4 5 6; do
    # The whole questionnaire by keyboard, to finish.
    start_limited "finish-$limit" "$limit"
    if [ -z "$window" ]; then
        ended_clearly "limit $limit"
        pass "limit $limit: $(grep '^velmoran: ' "$work/err"), status 1, no tune"
        continue
    fi
    finish_by_keyboard
    wait_for_exit "limit $limit: finish" 100
    [ "$app_status" -eq 0 ] || fail "limit $limit: finish ended with status $app_status: $(cat "$work/err")"
    cmp -s "$work/velmoran.app" "$expected" || fail "limit $limit: velmoran.app is not the expected file"
    no_scratch_tune_left "limit $limit: finish"

    # SIGTERM with the focus mark drawn on a picture button.
    start_limited "term-$limit" "$limit"
    [ -n "$window" ] || fail "limit $limit: the second run had no window: $(cat "$work/err")"
    focus_window "$window"
    xdotool key Return Tab # begin, then the answer field
    xdotool type --delay 5 "Zephyr"
    xdotool key Tab        # to the next button: its focus mark
    kill -TERM "$app_pid"
    wait_for_exit "limit $limit: SIGTERM" 50
    [ "$app_status" -eq 0 ] || fail "limit $limit: SIGTERM ended with status $app_status"
    no_scratch_tune_left "limit $limit: SIGTERM"
    pass "limit $limit: the keyboard leads to finish and the expected file; SIGTERM is answered"
done
