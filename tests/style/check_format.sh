#!/bin/sh
# Fails when a C++ source differs from what .clang-format makes of it; names
# each such file. Fix with: clang-format -i FILE
# Usage: check_format.sh SOURCE_DIR
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format is missing (make deps installs it)" >&2; exit 1; }
status=0
for file in $(find app appfile audio bench components music notice questionnaire reader rules tests tools \
                   -name '*.cpp' -o -name '*.h' | sort); do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || { echo "not formatted: $file"; status=1; }
done
exit $status
