#!/usr/bin/env bash
# make test: every test in BUILD_DIR, then the unit and widget tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset), and
# velmoran-read's parser under libFuzzer, then the Windows build (make
# windows: its libraries are built once per machine, into a cache) and its
# tests under Wine (label windows), and at the end one summary of the
# runs, with the reason each skipped test gave. A step whose build failed is
# said to be not run, never to have failed its tests; a run's results are
# only ever this run's.
# Usage: tools/run-tests.sh BUILD_DIR JOBS
set -uo pipefail
build=$1
jobs=$2
results=()     # title and JUnit file of each CTest run that ran
not_run=()     # a line for each step that did not run
status=0

rm -f "$build/junit.xml" build-asan/junit.xml build-windows/junit.xml
ctest --test-dir "$build" --output-on-failure -j "$jobs" --output-junit "$PWD/$build/junit.xml" || status=1
results+=("all tests" "$build/junit.xml")

if cmake --preset asan >/dev/null && cmake --build --preset asan -j "$jobs"; then
    ctest --preset asan -j "$jobs" --output-junit "$PWD/build-asan/junit.xml" || status=1
    results+=("the same under ASan and UBSan" build-asan/junit.xml)
else
    not_run+=("the same under ASan and UBSan: not run (its build failed, see above)")
    status=1
fi

# velmoran-read's parsers under libFuzzer for a bounded time (make fuzz).
fuzz_line="fuzzing velmoran-read's parsers: nothing found"
if ! make --no-print-directory fuzz-build JOBS="$jobs"; then
    fuzz_line="fuzzing velmoran-read's parsers: not run (its build failed, see above)"
    status=1
elif ! make --no-print-directory fuzz JOBS="$jobs"; then
    fuzz_line="fuzzing velmoran-read's parsers: FAILED (see its output above)"
    status=1
fi

# The Windows build and its tests under wine64 (make windows).
if make --no-print-directory windows JOBS="$jobs"; then
    ctest --test-dir build-windows -L windows --output-on-failure -j "$jobs" \
        --output-junit "$PWD/build-windows/junit.xml" || status=1
    results+=("the Windows build under Wine" build-windows/junit.xml)
else
    not_run+=("the Windows build under Wine: not run (its build failed, see above)")
    status=1
fi

python3 "$(dirname "$0")/test_summary.py" "${results[@]}" || status=1
for line in "${not_run[@]}"; do echo "$line"; done
echo "$fuzz_line"
exit "$status"
