# Sourced by the scripts that drive the real program: an X server of our
# own (Xvfb), a window manager on it where a test wants one, and a wait for
# a program's window.

# start_x_server LOG [SIZE]: starts Xvfb (a screen of SIZE, 1024x768 unless
# given) on the first free display, exports DISPLAY and sets xvfb_pid. -noreset: by default the server resets when its
# last client leaves, and drops a client still connecting at that moment (a
# program starting just as a window poll ends).
start_x_server() {
    local display_fd number
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset >"$1" 2>&1 &
    xvfb_pid=$!
    read -r -t 30 number <&"$display_fd" || return 1
    export DISPLAY=":$number"
}

# wait_for_window PID [TENTHS]: prints the id of the first visible window
# of PID; fails when PID ends or no window comes within TENTHS/10 s (30 s).
wait_for_window() {
    local window
    for _ in $(seq "${2:-300}"); do
        window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# start_window_manager PROBE LOG: starts openbox on $DISPLAY (its pid in
# wm_pid) and returns once it manages windows, as wm_ready_probe (PROBE)
# finds by having one of its own taken; fails after 60 s. The manager sets
# its _NET_SUPPORTING_WM_CHECK long before it is done setting up (fonts on a
# cold cache), and a window mapped in that gap is never shown.
start_window_manager() {
    command -v openbox >/dev/null || { echo "openbox is not installed (make deps installs it)" >&2; return 1; }
    openbox --sm-disable >"$2" 2>&1 &
    wm_pid=$!
    "$1" 60 || { echo "openbox did not manage a window within 60 s (its log: $2)" >&2; return 1; }
}

# focus_window WINDOW: gives it the keyboard focus and waits until it has
# it, 10 s at most.
focus_window() {
    timeout 10 xdotool windowfocus --sync "$1" || { echo "the window did not take the focus within 10 s" >&2; return 1; }
}
