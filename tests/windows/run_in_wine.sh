#!/usr/bin/env bash
# Runs one Windows test program under wine64, as CTest's emulator for the
# Windows build: in the tests' own prefix (PREFIX_ROOT, made by
# make_wine_prefix.sh), with an X server and a PulseAudio null sink of this
# run's own, bounded by TIMEOUT seconds (120 unless VELMORAN_WINE_TIMEOUT
# says otherwise), the exit status the program's.
#
# Under Wine a program's redirected stdout comes back empty, so a Qt Test
# program writes its report to a file (-o FILE,txt) and a GoogleTest program
# its results as XML (--gtest_output); the report is printed afterwards.
# Usage: tests/windows/run_in_wine.sh PREFIX_ROOT PROGRAM.exe [ARGUMENT...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
program=$2
shift 2
# shellcheck source=tests/windows/wine_env.sh
. "$here/wine_env.sh"

[ -d "$root/prefix" ] || { echo "no Wine prefix in $root (make_wine_prefix.sh makes it)" >&2; exit 1; }
wine_environment "$root"
# Wine's own messages stay off, but for a DLL it cannot load.
export WINEDEBUG=-all,err+module
scratch=$(mktemp -d "$root/session.XXXXXX")
trap 'stop_wine_session; rm -rf "$scratch"' EXIT
start_wine_x_server "$scratch/xvfb.log" || exit 1
start_wine_sound "$scratch" || exit 1

report=""
arguments=("$@")
if grep -aq -- '--gtest_output' "$program"; then
    report="$scratch/report.xml"
    arguments+=("--gtest_output=xml:$(wine_path "$report")")
elif grep -aq -- '-maxwarnings' "$program"; then
    report="$scratch/report.txt"
    arguments+=(-o "$(wine_path "$report"),txt")
fi

# Wine gives a program the Unix working directory as Z:\...
timeout -k 10 "${VELMORAN_WINE_TIMEOUT:-120}" "$wine_loader" "$program" "${arguments[@]}" \
    </dev/null >"$scratch/stdout" 2>&1
status=$?
cat "$scratch/stdout"
if [ -n "$report" ] && [ ! -s "$report" ]; then
    echo "the program wrote no report ($report)"
    [ "$status" -ne 0 ] || status=1
elif [ -n "$report" ] && { [ "${report##*.}" = txt ] || [ "$status" -ne 0 ]; }; then
    # Qt Test's report always; GoogleTest's own lines come through, its XML
    # is for a failure.
    cat "$report"
fi
[ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
    echo "timed out after ${VELMORAN_WINE_TIMEOUT:-120} s under Wine"
exit "$status"
