#!/bin/sh
# Installs the named Debian packages that are not installed yet, and never
# harms the machine doing it: apt is asked first what the install would do,
# and when it would remove any package nothing is installed at all. Quiet and
# quick when nothing is missing; uses sudo when not run as root.
#
# A package counts as installed when dpkg has it unpacked and configured,
# also while it only awaits triggers. The name libreoffice-calc-nogui stands
# for LibreOffice Calc in either build: it is met by libreoffice-calc too,
# and taken as libreoffice-calc where the machine has the desktop LibreOffice
# (libreoffice-core), which the -nogui build would remove.
#
# SETUP_LOCK_TIMEOUT: seconds to wait for another apt or dpkg (900).
# SETUP_SIMULATE=1: apt only simulates the install (apt-get -s), nothing on
# the machine changes: what the set-up test uses.
set -eu

timeout=${SETUP_LOCK_TIMEOUT:-900}
simulate=${SETUP_SIMULATE:-}

is_installed() {
    case $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true) in
    installed | triggers-awaited | triggers-pending) return 0 ;;
    *) return 1 ;;
    esac
}

# The package to install for the name $1, or nothing when it is met.
to_install() {
    case $1 in
    libreoffice-calc-nogui)
        if is_installed libreoffice-calc-nogui || is_installed libreoffice-calc; then
            return 0
        elif is_installed libreoffice-core; then
            echo libreoffice-calc
        else
            echo libreoffice-calc-nogui
        fi
        ;;
    *) is_installed "$1" || echo "$1" ;;
    esac
}

missing=""
for name in "$@"; do
    package=$(to_install "$name")
    [ -n "$package" ] && missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif [ -n "$simulate" ]; then
    as_root="" # apt-get -s needs no root
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    # One message, with the line to run as root.
    echo "Missing packages; as root, run: apt-get install --no-install-recommends$missing" >&2
    exit 1
fi

# The process that holds one of the package system's locks (another apt,
# dpkg, unattended-upgrades), or nothing. They are POSIX locks, listed in
# /proc/locks by device and inode; reading that needs no root.
lock_holder() {
    for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
        /var/cache/apt/archives/lock; do
        [ -e "$lock" ] || continue
        device=$(stat -c %d "$lock")
        id=$(printf '%02x:%02x:%s' $((device >> 8)) $((device & 255)) "$(stat -c %i "$lock")")
        holder=$(awk -v id="$id" '{ for (i = 2; i <= NF; i++) if ($i == id && $(i - 1) ~ /^[0-9]+$/) { print $(i - 1); exit } }' \
            /proc/locks 2>/dev/null || true)
        if [ -n "$holder" ]; then
            echo "$holder $(cat "/proc/$holder/comm" 2>/dev/null || echo '?') $lock"
            return 0
        fi
    done
}

# Waits, with the bound, until no other apt or dpkg holds the package system;
# says so in one line, the first time it has to.
said_wait=""
wait_for_package_system() {
    waited=0
    while held=$(lock_holder) && [ -n "$held" ]; do
        if [ -z "$said_wait" ]; then
            said_wait=yes
            set -- $held
            echo "Waiting for the package system: $2 (process $1) holds $3; up to $timeout s."
        fi
        if [ "$waited" -ge "$timeout" ]; then
            echo "The package system is still held after $timeout s; nothing was installed. Try again once it is free." >&2
            exit 1
        fi
        sleep 1
        waited=$((waited + 1))
    done
}

apt_options="-y --no-install-recommends -o DPkg::Lock::Timeout=$timeout"
export DEBIAN_FRONTEND=noninteractive

wait_for_package_system
[ -n "$simulate" ] || $as_root apt-get update -qq -o DPkg::Lock::Timeout="$timeout"

# What apt would do: nothing is installed when it would remove anything.
# shellcheck disable=SC2086
if ! plan=$(apt-get install -s $apt_options $missing 2>&1); then
    printf '%s\n' "$plan" >&2
    echo "apt cannot install:$missing; nothing was changed." >&2
    exit 1
fi
removed=$(printf '%s\n' "$plan" | awk '$1 == "Remv" { print $2 }')
if [ -n "$removed" ]; then
    for package in $removed; do
        wanting=""
        for candidate in $missing; do
            # shellcheck disable=SC2086
            if apt-get install -s $apt_options "$candidate" 2>/dev/null |
                awk -v p="$package" '$1 == "Remv" && $2 == p { found = 1 } END { exit !found }'; then
                wanting="$wanting $candidate"
            fi
        done
        echo "Stopped: installing${wanting:-$missing} would remove $package." >&2
    done
    echo "Nothing was installed or removed. To go on, decide what may go and install by hand:" \
        "apt-get install --no-install-recommends$missing" >&2
    exit 1
fi

if [ -n "$simulate" ]; then
    wait_for_package_system
    echo "Installing (simulated):$missing"
    # shellcheck disable=SC2086
    apt-get install -s -qq $apt_options $missing >/dev/null
    exit 0
fi

echo "Installing:$missing"
wait_for_package_system
# shellcheck disable=SC2086
$as_root apt-get install -qq $apt_options $missing >/dev/null
# Fonts just installed leave fontconfig's system cache to be rebuilt by the
# first program that looks (seconds, on a new machine): it is built now.
if command -v fc-cache >/dev/null 2>&1; then
    $as_root fc-cache --system-only >/dev/null 2>&1 || true
fi
