#!/bin/sh
# Builds the libraries the Windows program links (deps.list) from Debian's
# source packages, static, for x86_64-w64-mingw32, into the cache named in
# deps-common.sh; a dependency already there is reused. One line per
# dependency says which.
#
# Each one is fetched, built and installed (for its install prefix, see
# deps-common.sh) in a temporary folder beside the cache and renamed into
# place only when complete: an interrupted build leaves no entry that would
# be taken for whole (its leftovers are removed by the next run). The source and build trees are removed after install.
# One run at a time per cache: a second waits for the first. A library's
# folder of another recipe (an older commit's) that no build has used for
# 30 days is removed.
# Usage: tools/windows/build-deps.sh [JOBS]
set -eu
. "$(cd "$(dirname "$0")" && pwd)/deps-common.sh"
jobs=${1:-$(nproc)}

for tool in "$windows_compiler" cmake ninja apt-get dpkg-source flock make; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "build-deps: $tool is missing (make windows installs what is needed)" >&2
        exit 1
    fi
done

mkdir -p "$windows_cache/logs"
# The longest build (Qt on two cores) takes under an hour.
exec 9>"$windows_cache/.lock"
if ! flock -w 3600 9; then
    echo "build-deps: another build of $windows_cache still runs after an hour" >&2
    exit 1
fi
# Leftovers of an interrupted run; no other run holds the lock.
rm -rf "$windows_cache"/tmp.*

work=""
cleanup() { [ -z "$work" ] || rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

deps=$(windows_deps)
while read -r name source package; do
    version=$(windows_dep_version "$package")
    final=$(windows_dep_dir "$name" "$version")
    prefix=$(windows_dep_prefix "$name")
    prefix=${prefix:-$final}
    # Another recipe's folder of this library that no build has used for
    # 30 days goes (the time of use is the folder's own).
    find "$windows_cache" -mindepth 1 -maxdepth 1 -type d -name "$name-*" ! -path "$final" \
        -mtime +30 -exec rm -rf {} +
    if [ -d "$final" ]; then
        touch "$final"
        echo "$name $version: reused ($final)"
        continue
    fi
    started=$(date +%s)
    work=$(mktemp -d "$windows_cache/tmp.XXXXXX")
    log="$windows_cache/logs/$(basename "$final").log"
    if ! {
        tree=$("$windows_tools/fetch-source.sh" "$work/fetch" "$source" "$version") &&
            "$windows_tools/build-$name.sh" "$tree" "$work/build" "$prefix" "$work/dest" \
                "$jobs" "$windows_toolchain"
    } >"$log" 2>&1 </dev/null; then
        tail -n 40 "$log" >&2
        echo "build-deps: building $name $version failed; the whole log: $log" >&2
        exit 1
    fi
    # libtool's archives name the folder they were built in; nothing needs them.
    find "$work/dest$prefix" -name '*.la' -delete
    mv -T "$work/dest$prefix" "$final"
    rm -rf "$work"
    work=""
    echo "$name $version: built in $(($(date +%s) - started)) s ($final)"
done <<EOF
$deps
EOF
echo "Windows dependencies: $(du -sh "$windows_cache" | cut -f1) in $windows_cache"
