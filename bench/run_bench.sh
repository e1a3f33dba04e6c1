#!/usr/bin/env bash
# Measures velmoran side by side with its references, as a desktop would run
# them: an X server without a window manager (Xvfb), a private session bus and
# a private PulseAudio server whose only sink is a null sink. Each round runs
# every program once, the starting program rotated from round to round; the
# table gives medians over the rounds and ratios within this one run.
#
# Usage: run_bench.sh BUILD_DIR
# Environment: BENCH_ROUNDS (10), BENCH_IDLE seconds measured idle (10),
#              BENCH_SETTLE seconds after the first paint before that (2).
# Ends with velmoran-read on 10,000 application files against cat (read_bench.sh)
# and on an mbox of 10,000 messages against cat (read_mail_bench.sh), and
# on a 1,000-message folder of a local dovecot against mbsync
# (read_imap_bench.py).
# Writes BUILD_DIR/bench-runs.txt (one line per run) and BUILD_DIR/bench-table.md.
# BENCH_PART=reader: only velmoran-read's three benchmarks (no X server, bus
# or sound server), their tables to BUILD_DIR/bench-reader.md.
set -euo pipefail

if [ "${BENCH_PART:-}" = reader ]; then
    repo=$(cd "$(dirname "$0")/.." && pwd)
    {
        echo "Machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
             "$(nproc) cores, Linux $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC')"
        echo
        "$repo/bench/read_bench.sh" "$1"
        echo
        "$repo/bench/read_mail_bench.sh" "$1"
        echo
        /usr/bin/python3 "$repo/bench/read_imap_bench.py" "$1"
    } | tee "$(realpath "$1")/bench-reader.md"
    exit 0
fi

# A session bus of our own, as on a desktop; everything below runs inside it.
if [ -z "${VELMORAN_BENCH_SESSION:-}" ]; then
    export VELMORAN_BENCH_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi

build=$(realpath "$1")
bench="$build/bench"
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${BENCH_ROUNDS:-10}
idle=${BENCH_IDLE:-10}
settle=${BENCH_SETTLE:-2}
skin="$repo/resources/skin/skin.bmp"
tunes="$repo/resources/tunes"
runs="$build/bench-runs.txt"

scratch=$(mktemp -d)
xvfb_pid=""
pulse_pid=""
cleanup() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "run_bench: $*" >&2; exit 1; }

# Private home and runtime directory: the sound server and the toolkits keep
# their state there, not in the user's.
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# shellcheck source=../tests/support/x_server.sh
. "$repo/tests/support/x_server.sh"
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"

# The sound server: a null sink at our rate, so that no card is needed and the
# server has nothing to resample.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=bench rate=48000" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$scratch/pulse.sock" \
    --log-target=file:"$scratch/pulse.log" >/dev/null 2>&1 &
pulse_pid=$!
export PULSE_SERVER="unix:$scratch/pulse.sock"
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || fail "the PulseAudio server did not start"

questions=()
for n in $(seq 11); do questions+=("Question $n"); done
yad_fields=()
zenity_fields=()
for q in "${questions[@]}"; do
    yad_fields+=(--field="$q")
    zenity_fields+=(--add-entry="$q")
done

tune="SONG3"  # the tune velmoran played last; the players play the same

# Which of our tunes a scratch copy is.
tune_of() {
    for name in SONG3 SONG6 SONG9; do
        cmp -s "$1" "$tunes/$name.xm" && { echo "$name"; return; }
    done
    echo "$tune"
}

# run_one ROUND PROGRAM[@dummy] SETTLE IDLE: prints one line of figures.
run_one() {
    local round=$1 entry=$2 settle_s=$3 idle_s=$4
    local program=${entry%@*} audio=pulse
    [ "$entry" != "$program" ] && audio=dummy
    local pace_log="$scratch/pace" copy="$scratch/tune.xm" tmp="$scratch/tmp"
    rm -rf "$pace_log" "$copy" "$tmp"
    mkdir -p "$tmp"
    local -a env_vars=(TMPDIR="$tmp") probe=("$bench/launch_probe" --settle "$settle_s" --idle "$idle_s"
                                             --output "$scratch/output.log")
    [ "$audio" = dummy ] && env_vars+=(SDL_AUDIODRIVER=dummy)
    local -a command
    case $program in
        velmoran)
            env_vars+=(VELMORAN_PACE_LOG="$pace_log")
            probe+=(--window --then "cp $tmp/velmoran-*.xm $copy 2>/dev/null")
            command=("$bench/paced_velmoran") ;;
        minimal_window)
            probe+=(--window)
            command=("$bench/minimal_window" "$skin") ;;
        minimal_textless)
            probe+=(--window)
            command=("$bench/minimal_window" --no-text "$skin") ;;
        yad)
            probe+=(--window)
            command=(yad --form --title="Application" "${yad_fields[@]}") ;;
        zenity)
            probe+=(--window)
            command=(zenity --forms --title="Application" "${zenity_fields[@]}") ;;
        plain_player)
            env_vars+=(PLAIN_PLAYER_PACE_LOG="$pace_log")
            command=("$bench/plain_player" "$tunes/$tune.xm") ;;
        openmpt123)
            command=(openmpt123 --batch --quiet --repeat -1 --subsong 0 "$tunes/$tune.xm") ;;
    esac

    local figures
    figures=$(cd "$scratch" && env "${env_vars[@]}" "${probe[@]}" -- "${command[@]}" </dev/null) ||
        figures="failed=1"
    local played=$tune
    if [ "$program" = velmoran ] && [ -s "$copy" ]; then
        tune=$(tune_of "$copy")
        played=$tune
    fi
    local extra=""
    if [ -s "$pace_log" ]; then
        local pace cpu
        pace=$(cut -d' ' -f1 "$pace_log")
        cpu=$(sed -n 's/.*cpu_ms_per_s=\([0-9.]*\).*/\1/p' <<<"$figures")
        extra="pace=$pace"
        [ -n "$cpu" ] && extra+=" cpu_ms_per_music_s=$(awk -v c="$cpu" -v p="$pace" 'BEGIN {printf "%.3f", c / p}')"
    fi
    echo "round=$round program=$program audio=$audio tune=$played $figures $extra"
}

# inclusive_cost ANNOTATED FUNCTION: the instructions run in FUNCTION and what
# it called, from callgrind_annotate --inclusive=yes; 0 when it never ran.
inclusive_cost() {
    local cost
    cost=$(grep -m1 -F "$2" <<<"$1" | awk '{gsub(",", "", $1); print $1}')
    echo "${cost:-0}"
}

# total_cost CALLGRIND_FILE: every instruction the file counted.
total_cost() {
    sed -n 's/^summary: //p' "$1" | head -n 1
}

# callback_figures CALLGRIND_FILE CALLBACK RENDER: "CALLS TOTAL RENDER", the
# SDL callbacks counted, the instructions run in them, and those of them in
# libopenmpt's render call.
callback_figures() {
    local annotated calls total
    annotated=$(callgrind_annotate --tree=caller --inclusive=yes "$1" 2>/dev/null)
    total=$(total_cost "$1")
    calls=$(grep -F "< ???:" <<<"$annotated" | grep -m1 -F "$2" | sed -n 's/.*(\([0-9]*\)x).*/\1/p')
    echo "${calls:-0} ${total:-0} $(inclusive_cost "$annotated" "*  ???:$3")"
}

# The music's work in instructions (callgrind: deterministic, unlike time):
# velmoran and the plain player on the same tune through SDL's dummy driver,
# 30 s each, only the SDL callback counted. libopenmpt's render is the same
# call in both, and its cost per callback depends on how far into the tune a
# run got; what each program adds around it is the difference between them.
music_instructions() {
    local dir="$scratch/callgrind" pid played
    mkdir -p "$dir/tmp"
    SDL_AUDIODRIVER=dummy TMPDIR="$dir/tmp" timeout -s TERM -k 10 30 valgrind --tool=callgrind \
        --callgrind-out-file="$dir/velmoran.out" --collect-atstart=no \
        --toggle-collect='*FillBuffer*' "$build/velmoran" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 300); do
        cp "$dir"/tmp/velmoran-*.xm "$dir/tune.xm" 2>/dev/null && break
        sleep 0.1
    done
    wait "$pid" || true
    played=$(tune_of "$dir/tune.xm")
    SDL_AUDIODRIVER=dummy timeout -s TERM -k 10 30 valgrind --tool=callgrind \
        --callgrind-out-file="$dir/plain.out" --collect-atstart=no \
        --toggle-collect='*::Fill(*' "$bench/plain_player" "$tunes/$played.xm" >/dev/null 2>&1 || true
    local ours theirs
    ours=$(callback_figures "$dir/velmoran.out" "FillBuffer(void*" \
        "openmpt_module_read_interleaved_float_stereo")
    theirs=$(callback_figures "$dir/plain.out" "::Fill(void*" \
        "openmpt::module::read_interleaved_stereo(int, unsigned long, float*)")
    awk -v tune="$played" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
        split(ours, o, " "); split(theirs, t, " ")
        if (o[1] == 0 || t[1] == 0 || o[3] == 0 || t[3] == 0) {
            print "| music work per SDL callback | not counted (callgrind found no callbacks) | | | | **no** |"
            exit
        }
        renderO = o[3] / o[1]; renderT = t[3] / t[1]
        aroundO = (o[2] - o[3]) / o[1]; aroundT = (t[2] - t[3]) / t[1]
        ratio = (renderT + aroundO) / (renderT + aroundT)
        printf "| music work per SDL callback of 4096 frames (%s) | %.0f + %.0f | %.0f + %.0f | %.4f x plain player | <= 1.02 x plain player | %s |\n",
            tune, renderO, aroundO, renderT, aroundT, ratio, ratio <= 1.02 ? "yes" : "**no**"
        printf "\nInstructions, libopenmpt render + the rest of the callback, over %d and %d callbacks; the ratio puts the plain player'"'"'s render under both.\n", o[1], t[1]
    }'
}

# What runs before the first paint, in instructions (callgrind): velmoran up
# to its first paint (the dump when the window begins to dress itself; the
# icon, set after the paint but run before that, is taken out), against the
# text-less minimal window's whole run. Xvfb, SDL's dummy driver.
startup_instructions() {
    local dir="$scratch/startup" pid part=""
    mkdir -p "$dir/tmp"
    SDL_AUDIODRIVER=dummy TMPDIR="$dir/tmp" timeout -k 10 120 valgrind --tool=callgrind \
        --callgrind-out-file="$dir/velmoran.%p" --dump-before='TForm1::dressControls()' \
        "$build/velmoran" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        part=$(ls "$dir"/velmoran.*.1 2>/dev/null | head -n 1 || true)
        [ -n "$part" ] && break
        sleep 0.1
    done
    sleep 1
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    timeout -k 10 120 valgrind --tool=callgrind --callgrind-out-file="$dir/minimal" \
        "$bench/minimal_window" --no-text "$skin" >/dev/null 2>&1 &
    pid=$!
    sleep 10
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    if [ -z "$part" ] || [ ! -s "$dir/minimal" ]; then
        echo "| everything | not counted | not counted |"
        return
    fi
    local ours theirs
    ours=$(callgrind_annotate --inclusive=yes "$part" 2>/dev/null)
    theirs=$(callgrind_annotate --inclusive=yes "$dir/minimal" 2>/dev/null)
    awk -v total_o="$(total_cost "$part")" -v total_t="$(total_cost "$dir/minimal")" \
        -v icon="$(inclusive_cost "$ours" 'QGuiApplication::setWindowIcon(')" \
        -v link_o="$(inclusive_cost "$ours" 'rtld.c:_dl_start ')" \
        -v link_t="$(inclusive_cost "$theirs" 'rtld.c:_dl_start ')" \
        -v app_o="$(inclusive_cost "$ours" 'TApplication::TApplication(')" \
        -v app_t="$(inclusive_cost "$theirs" 'QApplication::QApplication(')" \
        -v fonts_o="$(inclusive_cost "$ours" 'QFontDatabasePrivate::load(')" \
        -v fonts_t="$(inclusive_cost "$theirs" 'QFontDatabasePrivate::load(')" 'BEGIN {
        all_o = total_o - icon; all_t = total_t
        printf "| everything | %.1f | %.1f |\n", all_o / 1e6, all_t / 1e6
        printf "| dynamic linking at start | %.1f | %.1f |\n", link_o / 1e6, link_t / 1e6
        printf "| QApplication | %.1f | %.1f |\n", app_o / 1e6, app_t / 1e6
        printf "| the font database | %.1f | %.1f |\n", fonts_o / 1e6, fonts_t / 1e6
        rest_o = all_o - link_o - app_o - fonts_o; rest_t = all_t - link_t - app_t - fonts_t
        printf "| the rest: the window, its pictures and shape, the held music start | %.1f | %.1f |\n", rest_o / 1e6, rest_t / 1e6
        printf "\nvelmoran up to its first paint: %.3f x the text-less minimal window'"'"'s whole run.\n", all_o / all_t
    }'
}

programs=(velmoran minimal_textless minimal_window yad zenity plain_player openmpt123 velmoran@dummy plain_player@dummy)

# One warm-up round, not counted: caches filled, a first tune known.
for entry in "${programs[@]}"; do
    run_one 0 "$entry" 0.5 0.5 >/dev/null
done

: >"$runs"
count=${#programs[@]}
for round in $(seq "$rounds"); do
    for i in $(seq 0 $((count - 1))); do
        entry=${programs[$(((round - 1 + i) % count))]}
        # Not in a pipe: run_one keeps the tune it heard in this shell.
        run_one "$round" "$entry" "$settle" "$idle" >"$scratch/line"
        tee -a "$runs" <"$scratch/line" >&2
    done
done

{
    echo "Machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
         "$(nproc) cores, Linux $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo
    "$bench/bench_table" "$runs"
} | tee "$build/bench-table.md"

{
    echo
    echo "Before the first paint, in millions of instructions (callgrind, SDL_AUDIODRIVER=dummy):"
    echo
    echo "| before the first paint | velmoran | minimal Qt, no text (whole run) |"
    echo "|---|---:|---:|"
    SDL_AUDIODRIVER=dummy startup_instructions
} | tee -a "$build/bench-table.md"

{
    echo
    echo "The music's work in instructions (callgrind, SDL_AUDIODRIVER=dummy):"
    echo
    echo "| figure | velmoran | plain player | ratio | goal | met |"
    echo "|---|---:|---:|---|---|---|"
    music_instructions
} | tee -a "$build/bench-table.md"

{
    echo
    echo "Finishing with a long free text (bench/finish_time.cpp):"
    echo
    "$bench/finish_time"
} | tee -a "$build/bench-table.md"

{
    echo
    "$repo/bench/read_bench.sh" "$build"
    echo
    "$repo/bench/read_mail_bench.sh" "$build"
    echo
    /usr/bin/python3 "$repo/bench/read_imap_bench.py" "$build"
} | tee -a "$build/bench-table.md"
