#!/usr/bin/env bash
# The program's command line, one row per case: what it prints, its exit
# status, and that the options start nothing. Every row runs without any
# display (so a window it tried to open would end it with status 1), with an
# empty TMPDIR of its own (the scratch tune would land there before any sound
# starts) and with SDL's disk driver and a sound server address pointing into
# that directory (any sound output would leave a file or a socket attempt there).
# Usage: check_command_line.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# run NAME ARGS...: runs the program isolated; sets status, out, err and
# leaves what its temporary directory holds in $scratch/NAME.left.
run() {
    local name=$1
    shift
    local tmp="$scratch/$name.tmp"
    mkdir "$tmp"
    status=0
    (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        TMPDIR="$tmp" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw" \
        PULSE_SERVER="unix:$tmp/pulse" XDG_RUNTIME_DIR="$tmp" \
        timeout 20 "$program" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err") || status=$?
    out=$(cat "$scratch/$name.out")
    err=$(cat "$scratch/$name.err")
    left=$(ls -A "$tmp")
}

# expect_untouched NAME: nothing was written to the temporary directory and no
# velmoran.app appeared.
expect_untouched() {
    [ -z "$left" ] || fail "$1 left files in TMPDIR: $left"
    [ ! -e "$scratch/velmoran.app" ] || fail "$1 wrote velmoran.app"
}

run help --help
[ "$status" -eq 0 ] || fail "--help exits $status, not 0 (stderr: $err)"
[[ "$out" == "Usage: velmoran "* ]] || fail "--help does not start with its usage line: $out"
[[ "$out" == *"--version"* && "$out" == *"velmoran.app"* ]] || fail "--help lacks the options or the file: $out"
[ -z "$err" ] || fail "--help writes to stderr: $err"
expect_untouched --help
pass "--help: usage on stdout, exit 0, no window, no scratch tune, no sound"

run version --version
[ "$status" -eq 0 ] || fail "--version exits $status, not 0 (stderr: $err)"
[[ "$out" =~ ^velmoran\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version prints '$out'"
[ -z "$err" ] || fail "--version writes to stderr: $err"
expect_untouched --version
pass "--version: '$out' on stdout, exit 0, nothing started"

# Qt's own options and their values are passed over, not taken for ours.
run qt_options -platform offscreen -style Fusion -reverse --version
[ "$status" -eq 0 ] && [[ "$out" == "velmoran "* ]] ||
    fail "Qt's options before --version: exit $status, stdout '$out', stderr '$err'"
expect_untouched "Qt's options with --version"
pass "-platform offscreen -style Fusion -reverse --version: the version, exit 0"

for bad in --bogus -bogus --platform foo.txt -; do
    run "bad$bad" "$bad"
    [ "$status" -eq 2 ] || fail "$bad exits $status, not 2"
    [ -z "$out" ] || fail "$bad writes to stdout: $out"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$bad gives more than one line on stderr: $err"
    [[ "$err" == *"'$bad'"* && "$err" == *"--help"* ]] || fail "$bad: stderr does not name it and --help: $err"
    expect_untouched "$bad"
    pass "$bad: '$err', exit 2, nothing started"
done

# A value of one of Qt's options is not an option of ours.
run value -display --bogus
[ "$status" -ne 2 ] || fail "the value of -display was read as an option: $err"

# Without options the program goes on to open its window: with no display
# that is the one line about the display and status 1.
run plain
[ "$status" -eq 1 ] || fail "without options and display: exit $status, not 1 (stderr: $err)"
[[ "$err" == *"cannot open a window"* ]] || fail "without options: stderr is '$err'"
expect_untouched "no option"
pass "no option: tries to open its window (no display: exit 1, '$err')"

# A platform plugin that cannot start: Qt's first line on why, and a word on
# memory only where the address space is limited (a plugin that cannot be
# mapped is then the likely cause).
for limit in unlimited $((1024 * 1024 * 1024)); do
    run "no-plugin-$limit" -platform velmoran-no-such-plugin
    if [ "$limit" != unlimited ]; then
        status=0
        (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$scratch/no-plugin-$limit.tmp" \
            prlimit --as="$limit" timeout 20 "$program" -platform velmoran-no-such-plugin \
            2>"$scratch/limited.err") || status=$?
        err=$(cat "$scratch/limited.err")
    fi
    [ "$status" -eq 1 ] || fail "no plugin ($limit): exit $status, not 1"
    case $limit:$(printf '%s\n' "$err" | wc -l) in
        unlimited:1) [[ "$err" == "velmoran: cannot open a window: "* ]] || fail "no plugin: stderr '$err'" ;;
        unlimited:*) fail "no plugin, no memory limit: more than one line: $err" ;;
        *:2) [[ "$err" == *"address space is limited to 1024 MiB"* ]] || fail "no plugin, limited: '$err'" ;;
        *) fail "no plugin, limited: not the two lines: $err" ;;
    esac
    pass "a platform plugin that cannot start, address space $limit: $(printf '%s\n' "$err" | wc -l) line(s)"
done
