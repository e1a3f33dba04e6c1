#!/usr/bin/env bash
# make test: every test in BUILD_DIR, then the unit and widget tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), and
# velmoran-read's parser under libFuzzer, and at the end one summary of the
# runs, with the reason each skipped test gave.
# Usage: tools/run-tests.sh BUILD_DIR JOBS
set -uo pipefail
build=$1
jobs=$2

ctest --test-dir "$build" --output-on-failure -j "$jobs" --output-junit "$PWD/$build/junit.xml"
first=$?

second=0
if cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs"; then
    ctest --preset asan -j "$jobs" --output-junit "$PWD/build-asan/junit.xml" || second=$?
else
    second=1
fi

# velmoran-read's parser under libFuzzer for a bounded time (make fuzz).
third=0
make --no-print-directory fuzz JOBS="$jobs" || third=$?

python3 "$(dirname "$0")/test_summary.py" "all tests" "$build/junit.xml" \
    "the same under ASan and UBSan" build-asan/junit.xml
if [ "$third" -eq 0 ]; then
    echo "fuzzing velmoran-read's parser: nothing found"
else
    echo "fuzzing velmoran-read's parser: FAILED (see its output above)"
fi
[ "$first" -eq 0 ] && [ "$second" -eq 0 ] && [ "$third" -eq 0 ]
