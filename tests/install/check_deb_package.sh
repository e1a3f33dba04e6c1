#!/usr/bin/env bash
# Builds the .deb with CPack and checks it as a Debian maintainer would:
# control data, lintian (no error, warning or info tag) and hardening-check
# on the packaged binary. Then, on a machine that has no velmoran package
# yet, installs it with apt-get, starts the installed program under Xvfb and
# removes the package again. Skips that round trip (exit 77) without root or
# passwordless sudo, or when a velmoran package is installed already: the
# machine is left as it was found.
# Usage: check_deb_package.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")

can_install=yes
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        can_install=""
    fi
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

scratch=$(mktemp -d)
chmod 755 "$scratch"   # apt's unprivileged fetcher reads the .deb from here
manifest="$build/install_manifest.txt"
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
xvfb_pid=""
app_pid=""
we_installed=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$we_installed" ] && "${as_root[@]}" apt-get remove -y -qq velmoran >/dev/null 2>&1 || true
    # CPack's install rewrites the build's manifest; keep the one a real install left.
    if [ -e "$scratch/manifest" ]; then mv "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# One package test at a time on this machine, whichever build directory runs it.
# (Another user's lock file can still be opened to read, which is all flock needs.)
lock=/tmp/velmoran-package-test.lock
exec {lock_fd}>>"$lock" 2>/dev/null || exec {lock_fd}<"$lock"
flock "$lock_fd"

# --- The package and its control data. ---
(cd "$build" && cpack -G DEB -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/pkg/velmoran_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single velmoran_*.deb"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmoran ] || fail "package name is $(field Package)"
depends=$(field Depends)
for needed in fonts-liberation2 libqt6widgets6 libopenmpt0 libpulse0 libsdl2-2.0-0 libc6 xdg-utils; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
        fail "Depends lacks $needed: $depends"
done
[ -z "$(field Recommends)" ] || fail "Recommends is '$(field Recommends)', not empty (xdg-utils is a Depends)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
pass "velmoran .deb: Depends from the binary plus fonts-liberation2, libpulse0, SDL2 and xdg-utils, all under /usr"

# --- lintian: no error, warning or info tag. Pedantic tags are shown only. ---
lintian --fail-on none --info --display-info --pedantic "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" ||
    fail "lintian did not run: $(cat "$scratch/lintian.err")"
cat "$scratch/lintian.log"
tags=$(grep -E '^[EWI]: ' "$scratch/lintian.log" || true)
[ -z "$tags" ] || fail "lintian reports:
$tags"
pass "lintian finds no error, warning or info tag"

# --- The packaged binary: every hardening feature, no compiler notes. ---
dpkg-deb -x "$deb" "$scratch/unpacked"
for binary in "$scratch/unpacked/usr/bin/velmoran" "$scratch/unpacked/usr/bin/velmoran-read" \
              "$scratch/unpacked/usr/libexec/velmoran/velmoran-notice"; do
    # Control flow integrity aside: Debian 12's C start files carry no IBT or
    # shadow-stack mark, so no honest binary built here can (cmake/Hardening.cmake).
    hardening-check --nocfprotection "$binary" || fail "hardening-check finds a hardening feature missing in $binary"
    ! readelf -n "$binary" | grep -qE 'x86 feature:.*(IBT|SHSTK)' ||
        fail "$binary claims IBT or shadow stacks, which its start files cannot keep"
    [ -z "$(objdump -h "$binary" | awk '$2 == ".comment"')" ] || fail "$binary keeps its .comment section"
done
[ -f "$scratch/unpacked/usr/share/man/man1/velmoran-read.1.gz" ] || fail "the package lacks velmoran-read's manual page"
pass "hardening-check passes for all three programs (control flow integrity aside), no false IBT mark, no .comment section; velmoran-read's manual page"

# --- Installing it for real: only where that leaves no trace. ---
if [ -z "$can_install" ]; then
    echo "SKIP: installing the package needs root or passwordless sudo"
    exit 77
fi
state=$(dpkg-query -W -f='${db:Status-Status}' velmoran 2>/dev/null || true)
if [ -n "$state" ] && [ "$state" != not-installed ] && [ "$state" != config-files ]; then
    echo "SKIP: a velmoran package is installed on this machine ($(dpkg-query -W -f='${Version}' velmoran)," \
         "state $state); not replacing or removing it. Remove it to let this test install the .deb."
    exit 77
fi

# --- Install it. ---
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get install of the .deb failed"; }
we_installed=yes
[ "$(command -v velmoran)" = /usr/bin/velmoran ] ||
    fail "velmoran on PATH is '$(command -v velmoran || true)', not /usr/bin/velmoran"
pass "apt-get installs the .deb; velmoran is /usr/bin/velmoran"
read_out=$(velmoran-read --json "$(dirname "$0")/../e2e/expected-velmoran.app") ||
    fail "the installed velmoran-read cannot read the end-to-end test's file"
[[ "$read_out" == *'"nickname":"Zephyr"'* ]] || fail "the installed velmoran-read prints: $read_out"
pass "the installed velmoran-read reads an application file"

# --- The installed program shows its window in an X server of our own. ---
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
mkdir -p "$scratch/run/tmp"
(cd "$scratch/run" && TMPDIR="$scratch/run/tmp" SDL_AUDIODRIVER=dummy exec velmoran >"$scratch/run/log" 2>&1) &
app_pid=$!
window=$(wait_for_window "$app_pid") || { cat "$scratch/run/log" >&2; fail "the installed program showed no window"; }
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 425x170 ] || fail "the window is $size, not 425x170"
pass "the installed program shows its 425x170 window"
# X11 desktops find the menu entry of a window by its WM_CLASS.
desktop=$(dpkg -L velmoran | grep '^/usr/share/applications/.*\.desktop$')
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
grep -qx "StartupWMClass=$wm_class" "$desktop" ||
    fail "the window's WM_CLASS '$wm_class' is not the StartupWMClass of $desktop"
pass "the window's WM_CLASS matches the installed desktop entry"
kill "$app_pid"
wait "$app_pid" || true
app_pid=""

# --- Remove it: every file the package brought is gone. ---
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 velmoran >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get remove velmoran failed"; }
we_installed=""
[ ! -e /usr/bin/velmoran ] || fail "/usr/bin/velmoran is still there after removal"
left=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}' |
       while read -r file; do [ ! -e "$file" ] || echo "$file"; done)
[ -z "$left" ] || fail "left behind after removal: $left"
pass "apt-get remove takes away every file of the package"
