#!/usr/bin/env bash
# The window at QT_SCALE_FACTOR 2 and 1.5 in a real X server: the window is
# the skin's size times the scale, its X shape is the skin's non-grey pixels
# at that scale, every shown pixel is drawn (on a pure green desktop, none is
# still green: no half-drawn edge), and the controls answer where they are
# drawn (begin, at its scaled place, begins; the X closes).
# Usage: hidpi.sh VELMORAN X_SHAPE_PROBE SKIN_BMP
set -euo pipefail

velmoran=$(realpath "$1")
probe=$(realpath "$2")
skin=$(realpath "$3")
scratch=$(mktemp -d)
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
started_pids=()
trap end_started EXIT
start_x_server "$scratch/xvfb.log" 1920x1080 || fail "Xvfb did not start"
xsetroot -solid '#00ff00'

for scale in 2 1.5; do
    start_app "scale-$scale" QT_SCALE_FACTOR="$scale" SDL_AUDIODRIVER=dummy
    # Drawn: the probe finds every shown pixel painted, within 10 s.
    for _ in $(seq 50); do
        "$probe" "$window" "$skin" "$scale" --painted 00ff00 >"$scratch/probe.log" 2>&1 && break
        sleep 0.2
    done
    "$probe" "$window" "$skin" "$scale" --painted 00ff00 >"$scratch/probe.log" ||
        { cat "$scratch/probe.log" >&2; fail "at scale $scale: $(cat "$scratch/probe.log")"; }
    pass "scale $scale: $(cat "$scratch/probe.log")"
    at() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
    click_at "$(at 290)" "$(at 130)" # begin
    click_at "$(at 100)" "$(at 86)"  # into the answer field
    xdotool type --delay 5 "Zephyr"
    xdotool key Return
    sleep 0.3
    kill -0 "$app_pid" 2>/dev/null || fail "at scale $scale the program ended"
    click_at "$(at 391)" "$(at 32)" # the X
    wait_for_exit "the X at scale $scale" 30
    no_scratch_tune_left "scale $scale"
    [ ! -e "$work/velmoran.app" ] || fail "at scale $scale the X wrote a file"
    pass "scale $scale: begin, the answer field and the X answer where they are drawn"
done
