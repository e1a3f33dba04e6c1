# Sourced by the Windows test scripts: Wine with a prefix of the test's own,
# an X server and a PulseAudio server of the run's own, every wait bounded.
# Nothing of the machine's or the user's Wine, desktop or sound is used or
# changed (winemenubuilder, which would write menu entries and file types
# into the user's desktop, is switched off).

wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver64

# wine_environment PREFIX_ROOT: the environment for Wine in PREFIX_ROOT
# (the prefix in PREFIX_ROOT/prefix, its home in PREFIX_ROOT/home).
wine_environment() {
    export WINEPREFIX="$1/prefix"
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export HOME="$1/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_DIRS="$HOME/.local/share"
    export XDG_CONFIG_DIRS="$HOME/.config"
    unset WINEPATH WINESERVER WINELOADER DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
}

# wine_path PATH: PATH (absolute) as Windows programs see it through Z:.
wine_path() {
    printf 'Z:%s\n' "$1" | tr / '\\'
}

# start_wine_x_server LOG: Xvfb on the first free display (-displayfd),
# DISPLAY exported, its pid in wine_xvfb_pid.
start_wine_x_server() {
    local display_fd number
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$1" 2>&1 &
    wine_xvfb_pid=$!
    read -r -t 30 number <&"$display_fd" || { echo "Xvfb did not start within 30 s ($1)" >&2; return 1; }
    exec {display_fd}<&-
    export DISPLAY=":$number"
}

# start_wine_sound DIR: a PulseAudio server with only a null sink, its
# runtime folder and socket in DIR, PULSE_SERVER exported, its pid in
# wine_pulse_pid.
start_wine_sound() {
    local socket="$1/pulse.sock"
    mkdir -p "$1/runtime"
    chmod 700 "$1/runtime"
    HOME="$1" XDG_RUNTIME_DIR="$1/runtime" XDG_CONFIG_HOME="$1" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
        -L "module-null-sink sink_name=wine rate=48000" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        --log-target=stderr --log-level=error >"$1/pulse.log" 2>&1 &
    wine_pulse_pid=$!
    for _ in $(seq 100); do
        [ -S "$socket" ] && break
        kill -0 "$wine_pulse_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "$socket" ] || { echo "pulseaudio did not start within 10 s ($1/pulse.log)" >&2; return 1; }
    export PULSE_SERVER="unix:$socket" PULSE_RUNTIME_PATH="$1/runtime"
}

# stop_wine_session: ends this prefix's Wine processes, then the sound and
# X servers started here.
stop_wine_session() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        timeout 10 "$wine_server" -k 2>/dev/null || true
        timeout 10 "$wine_server" -w 2>/dev/null || true
    fi
    local pid
    for pid in ${wine_pulse_pid:-} ${wine_xvfb_pid:-}; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    wine_pulse_pid="" wine_xvfb_pid=""
}
