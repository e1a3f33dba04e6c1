#!/usr/bin/env bash
# tools/install-packages.sh in simulation (SETUP_SIMULATE=1: apt-get -s, so
# nothing on the machine is installed or removed): it waits for a package
# lock another process holds and goes on once it is free; it stops, naming
# both, before an install that would remove an installed package; and each
# make goal runs it once, `make run` with the build's list alone.
# Usage: check_install_packages.sh SOURCE_DIR plans|lock
#   plans: the make goals, the stop before a removal, what counts installed;
#   lock:  the held lock (as root: only root may take it).
set -uo pipefail
source_dir=$(realpath "$1")
part=$2
script="$source_dir/tools/install-packages.sh"
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
holder_pid=""
script_pid=""
cleanup() {
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }
export SETUP_SIMULATE=1 LC_ALL=C
installed() {
    case $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) in
    installed | triggers-awaited | triggers-pending) return 0 ;;
    *) return 1 ;;
    esac
}

# A package the machine lacks and can install without removing anything.
spare=""
for candidate in hello cowsay sl figlet; do
    if ! installed "$candidate" && apt-get install -s -qq --no-install-recommends "$candidate" 2>/dev/null | grep -q '^Inst'; then
        spare=$candidate
        break
    fi
done
[ -n "$spare" ] || fail "none of hello, cowsay, sl, figlet is installable here (apt-get update?)"

if [ "$part" = plans ]; then
# --- make: one package check per invocation, the test tools only for tests.
# As a make of its own, whatever make runs this test (make test tells the
# makes below it that the packages are checked).
unset PACKAGES_CHECKED MAKEFLAGS MFLAGS MAKELEVEL
checks() { grep -c 'tools/install-packages.sh' || true; }
run_plan=$(make -s -n -C "$source_dir" run 2>&1) || fail "make -n run failed: $run_plan"
[ "$(checks <<<"$run_plan")" -eq 1 ] || fail "make run checks the packages $(checks <<<"$run_plan") times, not once"
for tool in libgtest-dev xvfb lintian sway libreoffice-calc-nogui clang; do
    grep 'tools/install-packages.sh' <<<"$run_plan" | grep -qw -- "$tool" &&
        fail "make run would install the test tool $tool"
done
test_plan=$(make -s -n -C "$source_dir" test 2>&1) || fail "make -n test failed: $test_plan"
[ "$(checks <<<"$test_plan")" -eq 1 ] || fail "make test checks the packages $(checks <<<"$test_plan") times, not once"
grep 'tools/install-packages.sh' <<<"$test_plan" | grep -qw libgtest-dev || fail "make test would not install libgtest-dev"
# make test runs `make fuzz` below itself, told that the check was made.
grep -q 'PACKAGES_CHECKED=yes tools/run-tests.sh' <<<"$test_plan" || fail "make test does not tell run-tests.sh the packages are checked"
grep -q 'make .*fuzz' "$source_dir/tools/run-tests.sh" || fail "run-tests.sh no longer runs make fuzz (adjust this test)"
[ "$(PACKAGES_CHECKED=yes make -s -n -C "$source_dir" fuzz | checks)" -eq 0 ] || fail "a make below make test checks the packages again"
[ "$(make -s -n -C "$source_dir" fuzz | checks)" -eq 1 ] || fail "make fuzz alone does not check its packages"
pass "make run and make test check the packages once each; make run asks for no test tool"

# --- A list whose install would remove an installed package.
remover="" victim=""
if installed libreoffice-calc-nogui; then remover=libreoffice-calc victim=libreoffice-calc-nogui
elif installed libreoffice-core; then remover=libreoffice-core-nogui victim=libreoffice-core
elif installed pulseaudio; then remover=pipewire-pulse victim=pulseaudio
fi
[ -n "$remover" ] || fail "neither LibreOffice nor pulseaudio is installed (make test installs both)"
apt-get install -s -qq --no-install-recommends "$remover" 2>/dev/null | grep -q "^Remv $victim " ||
    fail "apt-get -s no longer removes $victim for $remover: the case needs another pair"
# What is installed (triggers still to run or not): another apt of the
# machine may install more meanwhile, but nothing may go.
present() {
    dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Status}\n' |
        awk '$2 == "installed" || $2 == "triggers-awaited" || $2 == "triggers-pending" { print $1 }' | sort
}
present >"$scratch/before"
status=0
"$script" "$spare" "$remover" >"$scratch/out" 2>"$scratch/err" || status=$?
present >"$scratch/after"
[ "$status" -ne 0 ] || fail "an install that removes $victim went on (exit 0): $(cat "$scratch/out" "$scratch/err")"
grep -q "installing $remover would remove $victim\." "$scratch/err" ||
    fail "the stop does not name $victim and $remover: $(cat "$scratch/err")"
grep -q "Nothing was installed or removed" "$scratch/err" || fail "the stop does not say nothing changed"
grep -q '^Installing' "$scratch/out" && fail "it went on to install after the stop: $(cat "$scratch/out")"
gone=$(comm -23 "$scratch/before" "$scratch/after")
[ -z "$gone" ] || fail "packages are no longer installed: $gone"
installed "$victim" || fail "$victim is no longer installed"
pass "a list that would remove $victim (for $remover) stops with both named, and nothing changes"

# LibreOffice Calc: the build the machine has meets the name of either.
if installed libreoffice-calc-nogui || installed libreoffice-calc; then
    out=$("$script" libreoffice-calc-nogui 2>&1) || fail "libreoffice-calc-nogui with Calc installed: $out"
    [ -z "$out" ] || fail "with Calc installed, libreoffice-calc-nogui still gives: $out"
    pass "the LibreOffice Calc the machine has is kept"
fi

# A package dpkg has unpacked and configured, its triggers still to run,
# counts as installed. dpkg-query's answer stands in (the machine has no
# package in that state to show); its format checked against the real one.
real_state=$(dpkg-query -W -f='${db:Status-Status}' dpkg)
[ "$real_state" = installed ] || fail "dpkg-query says '$real_state' of dpkg, not 'installed'"
mkdir -p "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<FAKE
#!/bin/sh
# dpkg-query -W -f=FORMAT PACKAGE, with $spare in the state the test names.
[ "\$3" = "$spare" ] && [ "\$2" = '-f=\${db:Status-Status}' ] && { printf '%s' "\$STATE"; exit 0; }
exec "$(command -v dpkg-query)" "\$@"
FAKE
chmod +x "$scratch/bin/dpkg-query"
for state in triggers-awaited triggers-pending; do
    out=$(STATE=$state PATH="$scratch/bin:$PATH" "$script" "$spare" 2>&1) || fail "$state: $out"
    [ -z "$out" ] || fail "a package in $state is taken as missing: $out"
done
for state in unpacked half-configured; do
    out=$(STATE=$state PATH="$scratch/bin:$PATH" "$script" "$spare" 2>&1) || fail "$state: $out"
    grep -q "^Installing (simulated): $spare$" <<<"$out" || fail "a package in $state is taken as installed: $out"
done
pass "installed, triggers-awaited and triggers-pending count as installed; unpacked and the rest do not"

# --- make test's summary: a step whose build failed is not run, never
# FAILED; a finding of the fuzzer is. Stand-ins for cmake, ctest and make
# (the steps' own outcomes are not what is checked here).
mkdir -p "$scratch/steps/bin" "$scratch/steps/build" "$scratch/steps/build-asan" "$scratch/steps/build-windows"
cat >"$scratch/steps/bin/ctest" <<'FAKE'
#!/bin/sh
while [ $# -gt 0 ]; do [ "$1" = --output-junit ] && junit=$2; shift; done
echo '<testsuite><testcase name="a_test" status="run"/></testsuite>' >"$junit"
FAKE
cat >"$scratch/steps/bin/cmake" <<'FAKE'
#!/bin/sh
case "$*" in *preset*) [ -z "$ASAN_BUILD_FAILS" ] ;; esac
FAKE
cat >"$scratch/steps/bin/make" <<'FAKE'
#!/bin/sh
case "$*" in *fuzz-build*) [ -z "$FUZZ_BUILD_FAILS" ] ;; *fuzz*) [ -z "$FUZZ_FINDS" ] ;;
*windows*) [ -z "$WINDOWS_BUILD_FAILS" ] ;; esac
FAKE
chmod +x "$scratch/steps/bin/"*
# An earlier run's results must not stand in for this one's.
echo '<testsuite><testcase name="stale"><failure/></testcase></testsuite>' >"$scratch/steps/build-asan/junit.xml"
summary() { (cd "$scratch/steps" && env PATH="$scratch/steps/bin:$PATH" "$@" "$source_dir/tools/run-tests.sh" build 1 2>&1); }
out=$(summary env ASAN_BUILD_FAILS=1 FUZZ_BUILD_FAILS=1 WINDOWS_BUILD_FAILS=1) &&
    fail "run-tests.sh passed with three builds failed"
grep -q "the same under ASan and UBSan: not run" <<<"$out" || fail "a failed asan build is not said as not run: $out"
grep -q "fuzzing velmoran-read's parsers: not run" <<<"$out" || fail "a failed fuzz build is not said as not run: $out"
grep -q "the Windows build under Wine: not run" <<<"$out" || fail "a failed Windows build is not said as not run: $out"
grep -q "FAILED\|stale" <<<"$out" && fail "the summary names as failed what did not run: $out"
out=$(summary env FUZZ_FINDS=1) && fail "run-tests.sh passed with the fuzzer finding something"
grep -q "fuzzing velmoran-read's parsers: FAILED" <<<"$out" || fail "a fuzzer's finding is not FAILED: $out"
out=$(summary env) || fail "run-tests.sh failed with every step passing: $out"
grep -q "the same under ASan and UBSan: 1 passed, 0 failed" <<<"$out" || fail "the asan run's results are missing: $out"
grep -q "the Windows build under Wine: 1 passed, 0 failed" <<<"$out" || fail "the Windows run's results are missing: $out"
pass "make test's summary says not run of a step whose build failed, FAILED only of what ran and failed"
exit 0
fi

# --- A package lock held by another process: it waits, then goes on.
[ "$part" = lock ] || fail "no part '$part'"
[ "$(id -u)" -eq 0 ] || { echo "skipped: only root may take the package system's lock"; exit 77; }
lock=/var/lib/dpkg/lock-frontend
coproc holder { exec python3 "$here/hold_lock.py" "$lock"; }
holder_pid=$holder_PID
read -r -t 320 said <&"${holder[0]}" || true
[ "$said" = "held" ] || fail "the test could not take $lock"
"$script" "$spare" >"$scratch/waited" 2>&1 &
script_pid=$!
for _ in $(seq 300); do
    grep -q '^Waiting for the package system' "$scratch/waited" && break
    kill -0 "$script_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "^Waiting for the package system: python3 (process $holder_pid) holds $lock; up to [0-9]* s\.$" "$scratch/waited" ||
    fail "no line saying it waits for the held lock: $(cat "$scratch/waited")"
# Long past what the simulated install takes unhindered (about 3 s).
sleep 6
kill -0 "$script_pid" 2>/dev/null || fail "it did not wait for the lock: $(cat "$scratch/waited")"
grep -q '^Installing' "$scratch/waited" && fail "it installed while the lock was held: $(cat "$scratch/waited")"
echo >&"${holder[1]}"
wait "$holder_pid" 2>/dev/null
holder_pid=""
status=0
for _ in $(seq 600); do kill -0 "$script_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$script_pid" 2>/dev/null && fail "it did not go on within 60 s of the lock's release"
wait "$script_pid" || status=$?
script_pid=""
[ "$status" -eq 0 ] || fail "after the wait it failed ($status): $(cat "$scratch/waited")"
[ "$(grep -c '^Waiting' "$scratch/waited")" -eq 1 ] || fail "it said more than once that it waits: $(cat "$scratch/waited")"
grep -q "^Installing (simulated): $spare$" "$scratch/waited" || fail "it did not go on to install $spare: $(cat "$scratch/waited")"
pass "a held package lock is waited for, said in one line, and the install goes on once it is free"
