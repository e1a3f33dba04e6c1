#!/bin/sh
# Usage: xmp_reads_tune.sh FILE
# Loads FILE with xmp, a second XM reader besides libopenmpt. xmp exits 0 even
# when it cannot load a file, so success is read from what it prints: the
# module type, its pattern count and its channels, and no "xmp: FILE: error".
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 FILE" >&2
    exit 2
fi
if ! command -v xmp >/dev/null 2>&1; then
    echo "$0: xmp is not installed" >&2
    exit 2
fi

out=$(xmp --load-only "$1" 2>&1)

if printf '%s\n' "$out" | grep -q '^xmp: ' \
    || ! printf '%s\n' "$out" | grep -Eq '^Module type *: .*XM 1\.04' \
    || ! printf '%s\n' "$out" | grep -Eq '^Module length *: [1-9][0-9]* patterns' \
    || ! printf '%s\n' "$out" | grep -Eq '^Channels *: [1-9][0-9]* '; then
    printf '%s\n' "$out" >&2
    echo "$0: xmp did not load $1" >&2
    exit 1
fi
exit 0
