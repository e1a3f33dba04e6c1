# Sourced by the scripts that drive the real program in an X server: start
# it, find its window, click, drag, and wait for it to end. The sourcing
# script sets velmoran (the program) and scratch (a directory of its own)
# first.

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }

# Surroundings of the script's own, whatever the machine or the session it
# runs in: a home, caches and settings in $scratch, and a session bus
# address where nothing listens (a test that needs a bus starts its own), so
# that no desktop service of the machine answers the program.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_CACHE_HOME="$scratch/home/.cache" XDG_DATA_HOME="$scratch/home/.local/share" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-session-bus"
unset XDG_RUNTIME_DIR AT_SPI_BUS_ADDRESS PULSE_SERVER XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
pass() { echo "ok: $*"; }

# start_app NAME [NAME=VALUE...]: starts the program in $scratch/NAME with
# its own TMPDIR; sets work, app_pid and window. The arguments change its
# environment (after the defaults).
start_app() {
    local name=$1
    shift
    work="$scratch/$name"
    mkdir -p "$work/tmp"
    (cd "$work" && exec env PATH="$scratch/bin:$PATH" TMPDIR="$work/tmp" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$work/audio.raw" "$@" "$velmoran" >"$work/log" 2>&1) &
    app_pid=$!
    window=$(wait_for_window "$app_pid") || { cat "$work/log" >&2; fail "$name: no window appeared"; }
}

geometry() {  # prints "x y width height" of the window on the screen
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

click_at() {  # x y relative to the window
    read -r wx wy _ < <(geometry)
    xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
    sleep 0.2
}

# drag_by DX DY: a left drag on bare skin (30,100 in the window) in five
# steps, with no pause after the press; fails unless the window moved by
# exactly DX,DY.
drag_by() {
    local x0 y0 x1 y1 step
    read -r x0 y0 _ < <(geometry)
    xdotool mousemove $((x0 + 30)) $((y0 + 100)) mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove $((x0 + 30 + step * $1 / 5)) $((y0 + 100 + step * $2 / 5))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.3
    read -r x1 y1 _ < <(geometry)
    [ "$x1 $y1" = "$((x0 + $1)) $((y0 + $2))" ] \
        || fail "a drag by $1,$2 put the window at $x1,$y1, not $((x0 + $1)),$((y0 + $2))"
}

# wait_for_exit WHAT [TENTHS]: fails unless the program ends within
# TENTHS/10 s; sets app_status to its exit status.
wait_for_exit() {
    for _ in $(seq "${2:-100}"); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            app_status=0
            wait "$app_pid" || app_status=$?
            app_pid=""
            return 0
        fi
        sleep 0.1
    done
    fail "$1: the program did not end"
}

no_scratch_tune_left() {
    leftovers=$(find "$work/tmp" -name '*.xm' | wc -l)
    [ "$leftovers" -eq 0 ] || fail "$1: a scratch tune was left in TMPDIR"
}

# finish_by_keyboard: from the welcome page, ten answers and two lines of
# free text typed, then finish pressed, all by keyboard.
finish_by_keyboard() {
    focus_window "$window"
    xdotool key Return          # begin
    xdotool key Tab             # to the answer field
    for answer in "Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party" \
                  "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads"; do
        xdotool type --delay 5 "$answer"
        xdotool key Return
    done
    xdotool type --delay 5 "I make tracker music."
    xdotool key Return
    xdotool type --delay 5 "Here are two of my tunes."
    xdotool key Tab space       # next
    sleep 0.2
    xdotool key Tab Tab space   # past the mail link to finish
}

# end_started [STATUS]: for `trap end_started EXIT`. Ends the program
# (app_pid), the processes whose pid variables started_pids names, and the X
# server (xvfb_pid). Removes $scratch after a pass or a skip; after a failure (STATUS,
# or the exit status the trap sees) keeps it, with every log in it, and says
# where.
end_started() {
    local status=${1:-$?} name pid pids=()
    for name in app_pid "${started_pids[@]}" xvfb_pid; do
        pid=${!name:-}
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && pids+=("$pid")
    done
    # What a failure left stuck does not answer SIGTERM: 2 s, then SIGKILL.
    for _ in $(seq 20); do
        kill -0 "${pids[@]}" 2>/dev/null || break
        sleep 0.1
    done
    [ "${#pids[@]}" -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
    if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then # passed or skipped
        rm -rf "$scratch"
    else
        echo "kept for a look, with its logs: $scratch" >&2
    fi
}

# reachable_copy PROGRAM UID: prints the path of a copy of PROGRAM that UID
# may run, in a folder of $scratch open to everyone (the build tree may sit
# under a folder only its owner can enter); fails when UID still cannot
# reach it (a $scratch under such a folder itself).
reachable_copy() {
    local folder="$scratch/for-uid-$2"
    mkdir -p "$folder"
    chmod 755 "$folder"
    install -m 755 "$1" "$folder/"
    setpriv --reuid="$2" --regid="$2" --clear-groups test -x "$folder/$(basename "$1")" || return 1
    echo "$folder/$(basename "$1")"
}
