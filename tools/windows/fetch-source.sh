#!/bin/sh
# Fetches and unpacks one Debian source package at one version into DIR,
# with an apt source list and package lists of its own (under DIR), so the
# machine's apt set-up is neither used for the lists nor changed. Prints the
# unpacked source tree's path.
# Usage: tools/windows/fetch-source.sh DIR PACKAGE VERSION
set -eu
dir=$1
package=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)

apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/source"
"$here/source-list.sh" >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
    echo "No Debian or Ubuntu archive in this machine's apt sources" >&2
    exit 1
fi

# Bounded: apt's own time-outs and retries; never a question.
set -- -q -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" \
    -o Acquire::http::Timeout=60 -o Acquire::https::Timeout=60 -o Acquire::Retries=3 \
    -o Debug::NoLocking=true
# The lists are fetched once per directory.
if [ ! -e "$apt_dir/lists/.fetched" ]; then
    apt-get "$@" update >"$apt_dir/update.log" 2>&1 || {
        cat "$apt_dir/update.log" >&2
        exit 1
    }
    touch "$apt_dir/lists/.fetched"
fi
mkdir -p "$dir/source/$package"
(
    cd "$dir/source/$package"
    DEBIAN_FRONTEND=noninteractive apt-get "$@" -y source "$package=$version" >source.log 2>&1 || {
        cat source.log >&2
        exit 1
    }
)
tree=$(find "$dir/source/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$tree" ] || { echo "apt-get source $package=$version unpacked nothing" >&2; exit 1; }
echo "$tree"
