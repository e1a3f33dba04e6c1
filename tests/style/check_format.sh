#!/bin/sh
# Fails when a C++ source differs from what .clang-format makes of it; names
# each such file. One clang-format for all of them: one process a file cost
# most of the check's time. Fix with: clang-format -i FILE
# Usage: check_format.sh SOURCE_DIR
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format is missing (make deps installs it)" >&2; exit 1; }
dirs=""
for dir in app appfile audio bench components jpeg music notice questionnaire reader rules tests tools; do
    [ ! -d "$dir" ] || dirs="$dirs $dir"
done
files=$(find $dirs -name '*.cpp' -o -name '*.h' | sort)
# Each difference is reported as FILE:LINE:COLUMN: error: ...
if report=$(clang-format --dry-run --Werror $files 2>&1); then
    exit 0
fi
failing=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -z "$failing" ]; then
    printf '%s\n' "$report" # clang-format failed for some other reason
    exit 1
fi
printf 'not formatted: %s\n' $failing
exit 1
