# Sourced by the Windows dependency scripts: where the cache is and what
# each dependency's cache entry is called.
#
# Each dependency goes into a folder of its own under
#   ${XDG_CACHE_HOME:-$HOME/.cache}/velmoran/windows/NAME-KEY
# where KEY hashes the Debian source version, that dependency's build
# script and fixed install prefix if it has one, the CMake toolchain file
# and the cross compiler's version, so any clone on this machine with the
# same recipe finds it, and a changed recipe builds a new entry beside the
# old one.
#
# A dependency is configured for its cache folder as install prefix, but
# Qt writes its prefix into every program that links it (QLibraryInfo's),
# so Qt's is one fixed folder instead, the same for every user and cache:
# Qt is installed under it in a staging folder and moved into the cache
# (its CMake files find their way from wherever they are). The others'
# pkg-config files name their folder for the build, and nothing of it
# reaches a program.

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

# The fixed install prefix of one dependency, or nothing where it is
# installed for its cache folder: windows_dep_prefix NAME
windows_dep_prefix() {
    case $1 in
    qtbase) echo /velmoran-windows/qtbase ;;
    esac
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
        fixed=$(windows_dep_prefix "$1")
        [ -z "$fixed" ] || printf 'prefix %s\n' "$fixed"
        cat "$windows_tools/build-$1.sh" "$windows_toolchain"
    } | sha256sum | cut -c1-16)
    echo "$windows_cache/$1-$key"
}
