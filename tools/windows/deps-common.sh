# Sourced by the Windows dependency scripts: where the cache is and what
# each dependency's cache entry is called.
#
# Each dependency goes into a folder of its own under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/velmoran/windows/NAME-KEY
# where KEY hashes the Debian source version, that dependency's build
# script, the CMake toolchain file and the cross compiler's version, so any
# clone on this machine with the same recipe finds it, and a changed recipe
# builds a new entry beside the old one.

windows_tools=$(cd "$(dirname "$0")" && pwd)
windows_source_root=$(cd "$windows_tools/../.." && pwd)
windows_toolchain="$windows_source_root/cmake/windows-toolchain.cmake"
windows_cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmoran/windows"
windows_compiler=x86_64-w64-mingw32-g++-posix

# The dependencies, one "name source-package host-package" line each.
windows_deps() {
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$windows_tools/deps.list"
}

# The Debian source version of the host package, which the Windows build
# of the same library is made from.
windows_dep_version() {
    version=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
    if [ -z "$version" ]; then
        echo "$1 is not installed: its version is the one built for Windows" >&2
        return 1
    fi
    echo "$version"
}

# The cache folder of one dependency: windows_dep_dir NAME VERSION
windows_dep_dir() {
    compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || true)
    if [ -z "$compiler" ]; then
        echo "g++-mingw-w64-x86-64-posix is not installed (make windows installs it)" >&2
        return 1
    fi
    key=$({
        printf '%s\n%s\n%s\n' "$1" "$2" "$compiler"
        cat "$windows_tools/build-$1.sh" "$windows_toolchain"
    } | sha256sum | cut -c1-16)
    echo "$windows_cache/$1-$key"
}
