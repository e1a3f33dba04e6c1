#!/bin/sh
# Prints the cache folders of the Windows dependencies as one CMake list
# (for VELMORAN_WINDOWS_DEPS), whether built yet or not. Builds nothing.
# Usage: tools/windows/deps-prefixes.sh
set -eu
. "$(cd "$(dirname "$0")" && pwd)/deps-common.sh"

list=""
windows_deps | {
    while read -r name source package; do
        version=$(windows_dep_version "$package")
        dir=$(windows_dep_dir "$name" "$version")
        list="${list:+$list;}$dir"
    done
    echo "$list"
}
