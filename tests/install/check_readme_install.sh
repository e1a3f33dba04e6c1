#!/usr/bin/env bash
# The applicant's guide's install from source and its undo, run exactly as
# written there, into a scratch home: the install puts the program in place,
# the undo removes every file and folder the install made and nothing else:
# not a folder that was there before (even one left empty), not ~/.local
# when it was there, not the home itself when the install made all in it.
# The build's own install manifest and folder list are put back afterwards.
# Usage: check_readme_install.sh BUILD_DIR GUIDE
set -euo pipefail
build=$(realpath "$1")
guide=$(realpath "$2")
scratch=$(mktemp -d)
kept="$scratch/kept"
mkdir "$kept"
for list in install_manifest.txt install_folders.txt; do
    [ -e "$build/$list" ] && cp -p "$build/$list" "$kept/"
done
restore() {
    for list in install_manifest.txt install_folders.txt; do
        if [ -e "$kept/$list" ]; then cp -p "$kept/$list" "$build/"; else rm -f "$build/$list"; fi
    done
    rm -rf "$scratch"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# The lines of the code block after the marker NAME in the guide.
block() {
    awk -v marker="<!-- $1:" 'index($0, marker) == 1 { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$guide"
}
install_line=$(block install | grep -- '--prefix ~/.local' || true)
[ -n "$install_line" ] || fail "no install line with --prefix ~/.local after '<!-- install:' in $guide"
undo=$(block undo)
[ -n "$undo" ] || fail "no undo block after '<!-- undo:' in $guide"
grep -q 'install_folders.txt' <<<"$undo" || fail "the undo does not read the folders the install made"

# The commands name the build directory as `build`, from the clone's top.
mkdir "$scratch/clone"
ln -s "$build" "$scratch/clone/build"
run_as_written() { (cd "$scratch/clone" && HOME="$1" bash -euo pipefail -c "$2"); }
tree() { (cd "$1" && find . -printf '%y %m %p\n' | sort); }

check_round_trip() {
    local home=$1 what=$2
    tree "$home" >"$scratch/before"
    rm -f "$build/install_folders.txt"
    run_as_written "$home" "$install_line" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "$what: the install line failed: $install_line"; }
    [ -x "$home/.local/bin/velmoran" ] || fail "$what: no ~/.local/bin/velmoran after the install"
    [ -x "$home/.local/bin/velmoran-read" ] || fail "$what: no ~/.local/bin/velmoran-read after the install"
    run_as_written "$home" "$undo" >"$scratch/undo.log" 2>&1 ||
        { cat "$scratch/undo.log" >&2; fail "$what: the undo failed"; }
    tree "$home" >"$scratch/after"
    diff "$scratch/before" "$scratch/after" >"$scratch/diff" ||
        fail "$what: the undo did not leave the home as it was before the install (< before, > after):
$(cat "$scratch/diff")"
}

# A home with ~/.local in use: folders of its own (one of them empty, one
# the install also writes into) stay.
home="$scratch/used-home"
mkdir -p "$home/.local/share/applications" "$home/.local/share/icons" "$home/.local/lib"
echo "[Desktop Entry]" >"$home/.local/share/applications/other.desktop"
check_round_trip "$home" "a home with ~/.local in use"
pass "into a home with ~/.local in use, the undo removes what the install made and leaves what was there"

# An empty home: the install makes ~/.local and all below it; the undo takes
# them and leaves the home.
home="$scratch/empty-home"
mkdir -m 700 "$home"
check_round_trip "$home" "an empty home"
[ -d "$home" ] || fail "the undo removed the home itself"
pass "into an empty home, the undo removes ~/.local, which the install made, and leaves the home"
