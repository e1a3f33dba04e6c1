#!/usr/bin/env bash
# A refused application address leaves the one accepted before it in place:
# configuring a small project that takes the address as the program does,
# first with a good address, then with a refused one, then with none.
# Usage: check_address_kept.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$scratch/project"
cat >"$scratch/project/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(address_only NONE)
include("$source_dir/cmake/ApplicationAddress.cmake")
PROJECT
configure() { cmake -S "$scratch/project" -B "$scratch/build" "$@" >"$scratch/log" 2>&1; }
said() { tr -s ' \n' '  ' <"$scratch/log"; } # CMake wraps its messages
cached_address() {
    sed -n 's/^VELMORAN_APPLICATION_ADDRESS:STRING=//p' "$scratch/build/CMakeCache.txt"
}

good=first.last+applications@velmoran-sylphade.ex
configure "-DVELMORAN_APPLICATION_ADDRESS=$good" || { cat "$scratch/log" >&2; fail "a good address was refused"; }
[ "$(cached_address)" = "$good" ] || fail "the good address is not in the cache"

for bad in "apply me@example.example" "mmmmmmmmmmmmmmmmmmmmmmmmm@mmm.example"; do
    if configure "-DVELMORAN_APPLICATION_ADDRESS=$bad"; then fail "'$bad' was taken"; fi
    [ "$(cached_address)" = "$good" ] || fail "after '$bad' the cache holds '$(cached_address)', not $good"
    said | grep -qF "$good, set before, stays" ||
        { cat "$scratch/log" >&2; fail "the refusal of '$bad' does not say that $good stays"; }
done

configure || { cat "$scratch/log" >&2; fail "configuring again without an address failed"; }
[ "$(cached_address)" = "$good" ] || fail "configuring again dropped $good for '$(cached_address)'"
grep -qF "$good" "$scratch/build/generated/application_address.h" ||
    fail "the program would be built with another address, not $good"
echo "ok: a refused address leaves $good, accepted before it, in place"

# With nothing accepted before, a refused address leaves the default.
rm -rf "$scratch/build"
if configure "-DVELMORAN_APPLICATION_ADDRESS=no-at-sign.example"; then fail "a bad first address was taken"; fi
said | grep -qF "the default address stays" || { cat "$scratch/log" >&2; fail "no word of the default"; }
configure || fail "configuring with the default failed"
grep -qF "apply@velmoran-sylphade.example" "$scratch/build/generated/application_address.h" ||
    fail "a refused first address did not leave the default"
echo "ok: a refused first address leaves the default"
