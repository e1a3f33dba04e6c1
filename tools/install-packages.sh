#!/bin/sh
# Installs the named Debian packages that are not installed yet. Quiet and
# quick when nothing is missing; uses sudo when not run as root.
set -eu

missing=""
for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    # One message, with the line to run as root.
    echo "Missing packages; as root, run: apt-get install --no-install-recommends$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root apt-get install -y -qq --no-install-recommends $missing >/dev/null
# Fonts just installed leave fontconfig's system cache to be rebuilt by the
# first program that looks (seconds, on a new machine): it is built now.
if command -v fc-cache >/dev/null 2>&1; then
    $as_root fc-cache --system-only >/dev/null 2>&1 || true
fi
