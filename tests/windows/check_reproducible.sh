#!/usr/bin/env bash
# A Windows program of this build is reproducible bit for bit: built again
# from a copy of the same source in another folder, later, in a build
# folder of its own (with the same cached libraries), it is the same bytes.
# Only that program is built the second time. Where the two differ, it
# says which PE sections do.
# Usage: check_reproducible.sh BUILD_DIR REPOSITORY PROJECT_DIR TARGET FILE
#   PROJECT_DIR: the configured project's folder inside REPOSITORY;
#   FILE: the program, inside BUILD_DIR.
set -euo pipefail

build=$(realpath "$1")
repository=$(realpath "$2")
project=$(realpath "$3")
target=$4
file=$(realpath "$5")
file=${file#"$build/"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$repository" log -1 --format=%ct 2>/dev/null) ||
        fail "no SOURCE_DATE_EPOCH and no git history"
    export SOURCE_DATE_EPOCH
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# The same source elsewhere, tracked and new files as they are now.
copy="$scratch/elsewhere/velmoran-source"
mkdir -p "$copy"
git -C "$repository" ls-files -z --cached --others --exclude-standard |
    tar -C "$repository" --null --no-recursion --ignore-failed-read -T - -cf - | tar -xf - -C "$copy"
sleep 1 # and at another time
relative=${project#"$repository"}
toolchain=$(cache_value CMAKE_TOOLCHAIN_FILE)
toolchain="$copy${toolchain#"$repository"}"
cmake -S "$copy$relative" -B "$copy/out" -G "$(cache_value CMAKE_GENERATOR)" \
    -DCMAKE_BUILD_TYPE="$(cache_value CMAKE_BUILD_TYPE)" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$(cache_value CMAKE_EXE_LINKER_FLAGS_RELEASE)" \
    -DVELMORAN_WINDOWS_DEPS="$(cache_value VELMORAN_WINDOWS_DEPS)" \
    -DVELMORAN_APPLICATION_ADDRESS="$(cache_value VELMORAN_APPLICATION_ADDRESS)" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$scratch/second.log" 2>&1 ||
    { cat "$scratch/second.log" >&2; fail "configuring the copy failed"; }
cmake --build "$copy/out" --target "$target" -j 4 >>"$scratch/second.log" 2>&1 ||
    { tail -n 30 "$scratch/second.log" >&2; fail "building the copy failed"; }

first="$build/$file"
second="$copy/out/$file"
if cmp -s "$first" "$second"; then
    echo "ok: $file built in $build and in $copy/out is the same bytes ($(sha256sum <"$first" | cut -c1-16)...)"
    exit 0
fi
echo "$file differs between the two builds:" >&2
/usr/bin/python3 - "$first" "$second" >&2 <<'PY' || true
import sys
import pefile
first, second = (pefile.PE(path) for path in sys.argv[1:3])
for a, b in zip(first.sections, second.sections):
    if a.get_data() != b.get_data():
        print("  section", a.Name.rstrip(b"\0").decode(), "differs")
if first.FILE_HEADER.TimeDateStamp != second.FILE_HEADER.TimeDateStamp:
    print("  the time stamps differ")
PY
fail "$file is not reproducible"
