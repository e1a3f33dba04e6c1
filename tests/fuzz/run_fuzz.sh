#!/bin/sh
# Runs one of the reader's fuzz targets for a bounded time from a corpus of
# real application files, or of real mail for the mail target; fails on any crash, sanitizer report or broken promise,
# leaving the input that did it beside the binary.
# Usage: run_fuzz.sh FUZZ_BINARY SECONDS
set -eu
binary=$(realpath "$1")
seconds=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
case $(basename "$binary") in
*mail*) # the messages real mail clients wrote
    for message in "$tests"/reader/mail/Maildir/cur/* "$tests"/reader/mail/Maildir/new/*; do
        [ -f "$message" ] && cp "$message" "$corpus/$(basename "$message" | tr ':,' '__')"
    done
    head -c 16384 "$tests/reader/mail/inbox.mbox" >"$corpus/inbox.mbox" ;;
*)
    cp "$tests/e2e/expected-velmoran.app" "$corpus/e2e.app"
    cp "$tests/appfile/golden/velmoran.app" "$corpus/golden.app"
    tr -d '\r' <"$tests/e2e/expected-velmoran.app" >"$corpus/lf.app" ;;
esac
status=0
"$binary" -max_total_time="$seconds" -max_len=16384 -seed=20261214 -print_final_stats=1 \
    -artifact_prefix="$(dirname "$binary")/" "$corpus" >"$corpus/log" 2>&1 || status=$?
tail -n 14 "$corpus/log"
exit $status
