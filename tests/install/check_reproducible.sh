#!/usr/bin/env bash
# The .deb is reproducible bit for bit: this build's package against one
# built from a copy of the same source in another directory, later, in a
# build directory of its own. Only what goes into the package is built the
# second time (the tests and benchmarks cannot differ in it). Where the two
# differ, it says what: the archive members, the files, and for a program
# the sections that differ.
# Usage: check_reproducible.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(realpath "$1")
source=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) || fail "no SOURCE_DATE_EPOCH and no git history"
    export SOURCE_DATE_EPOCH
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# The package of this build. The manifest CPack's install rewrites is put back.
manifest="$build/install_manifest.txt"
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
(cd "$build" && cpack -G DEB -B "$scratch/first") >"$scratch/first.log" 2>&1 ||
    { cat "$scratch/first.log" >&2; fail "cpack failed in $build"; }
if [ -e "$scratch/manifest" ]; then mv "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi

# The same source elsewhere, tracked and new files as they are now.
copy="$scratch/elsewhere/velmoran-source"
mkdir -p "$copy"
git -C "$source" ls-files -z --cached --others --exclude-standard |
    tar -C "$source" --null --no-recursion --ignore-failed-read -T - -cf - | tar -xf - -C "$copy"
sleep 1 # and at another time
cmake -S "$copy" -B "$copy/out" -DCMAKE_BUILD_TYPE="$(cache_value CMAKE_BUILD_TYPE)" \
    -DVELMORAN_APPLICATION_ADDRESS="$(cache_value VELMORAN_APPLICATION_ADDRESS)" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$scratch/second.log" 2>&1 ||
    { cat "$scratch/second.log" >&2; fail "configuring the copy failed"; }
cmake --build "$copy/out" --target package_contents -j "$(nproc)" >>"$scratch/second.log" 2>&1 ||
    { tail -n 30 "$scratch/second.log" >&2; fail "building the copy failed"; }
(cd "$copy/out" && cpack -G DEB -B "$scratch/second") >>"$scratch/second.log" 2>&1 ||
    { tail -n 30 "$scratch/second.log" >&2; fail "cpack failed in the copy"; }

first=$(ls "$scratch"/first/velmoran_*.deb)
second=$(ls "$scratch"/second/velmoran_*.deb)
if cmp -s "$first" "$second"; then
    pass "two builds in $build and $copy/out give the same .deb ($(sha256sum <"$first" | cut -c1-16)...)"
    exit 0
fi

# What differs, the way diffoscope would tell it, roughly.
echo "The two packages differ:" >&2
for deb in "$first" "$second"; do
    side=$(basename "$(dirname "$deb")")
    mkdir -p "$scratch/unpacked/$side"
    (cd "$scratch/unpacked/$side" && ar x "$deb")
    ar tv "$deb" >"$scratch/unpacked/$side.ar"
    dpkg-deb -R "$deb" "$scratch/unpacked/$side/tree"
    tar -tvf "$scratch/unpacked/$side/data.tar."* >"$scratch/unpacked/$side.data" 2>/dev/null || true
done
diff "$scratch/unpacked/first.ar" "$scratch/unpacked/second.ar" >&2 || true
diff "$scratch/unpacked/first.data" "$scratch/unpacked/second.data" >&2 || true
for file in $(cd "$scratch/unpacked/first/tree" && find . -type f | sort); do
    a="$scratch/unpacked/first/tree/$file"
    b="$scratch/unpacked/second/tree/$file"
    cmp -s "$a" "$b" && continue
    echo "differs: $file" >&2
    if file -b "$a" | grep -q '^ELF'; then
        for section in $(objdump -h "$a" | awk '$1 ~ /^[0-9]+$/ {print $2}'); do
            objcopy -O binary --only-section="$section" "$a" "$scratch/a.sec" 2>/dev/null || continue
            objcopy -O binary --only-section="$section" "$b" "$scratch/b.sec" 2>/dev/null || continue
            cmp -s "$scratch/a.sec" "$scratch/b.sec" || echo "  section $section differs" >&2
        done
        readelf -n "$a" | grep -A1 'Build ID' | sed 's/^/  first: /' >&2 || true
        readelf -n "$b" | grep -A1 'Build ID' | sed 's/^/  second: /' >&2 || true
    elif file -b "$a" | grep -q gzip; then
        diff <(zcat "$a") <(zcat "$b") >&2 || echo "  (the compressed headers differ)" >&2
    else
        diff "$a" "$b" >&2 || true
    fi
done
fail "the package is not reproducible"
