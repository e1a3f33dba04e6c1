#!/usr/bin/env bash
# The end-to-end tests' own helpers where a machine makes them fail:
#   window-manager  a window manager setting up on a cold font cache (no
#                   fontconfig cache to read): the program started the
#                   moment start_window_manager returns is managed and shown.
#   other-uid       a build tree under a folder only its owner may enter:
#                   reachable_copy gives a program that another uid runs.
#   own-desktop     own_desktop hides every desktop entry of the machine,
#                   and no_machine_desktop_entry fails with one planted in
#                   view (each way one can come in).
# Usage: check_test_helpers.sh CASE VELMORAN WM_READY_PROBE
set -euo pipefail

case_name=$1
velmoran=$(realpath "$2")
wm_probe=$(realpath "$3")
scratch=$(mktemp -d)
chmod 755 "$scratch"
# shellcheck source=x_server.sh
. "$(dirname "$0")/x_server.sh"
# shellcheck source=app_driver.sh
. "$(dirname "$0")/app_driver.sh"
# shellcheck source=own_desktop.sh
. "$(dirname "$0")/own_desktop.sh"
started_pids=(wm_pid)
trap end_started EXIT

case $case_name in
window-manager)
    # The system's fonts with an empty cache of the test's own: openbox
    # scans every font before it is done setting up, as on a new machine.
    mkdir -p "$scratch/fontconfig"
    sed -e "s|<cachedir>[^<]*</cachedir>||" -e "s|<cachedir [^>]*>[^<]*</cachedir>||" \
        /etc/fonts/fonts.conf >"$scratch/fontconfig/fonts.conf"
    sed -i "s|</fontconfig>|<cachedir>$scratch/fontconfig/cache</cachedir></fontconfig>|" \
        "$scratch/fontconfig/fonts.conf"
    start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
    FONTCONFIG_FILE="$scratch/fontconfig/fonts.conf" \
        start_window_manager "$wm_probe" "$scratch/openbox.log" || fail "no window manager"
    start_app program
    managed=""
    for _ in $(seq 100); do
        xprop -root _NET_CLIENT_LIST | grep -q "$(printf '0x%x' "$window")" && { managed=yes; break; }
        sleep 0.1
    done
    [ -n "$managed" ] || fail "openbox does not manage the program's window"
    pass "a window manager on a cold font cache is waited for until it manages a window"
    ;;
other-uid)
    unused_uid=64123
    [ "$(id -u)" -eq 0 ] || skip "needs root (to run a program as an unused uid)"
    ! getent passwd "$unused_uid" >/dev/null || skip "uid $unused_uid belongs to an account"
    mkdir -m 700 "$scratch/closed"
    cp "$velmoran" "$scratch/closed/velmoran"
    copy=$(reachable_copy "$scratch/closed/velmoran" "$unused_uid") || fail "no copy the uid can reach"
    # As the process-limit test runs it: setpriv itself may still reach a
    # closed folder, but prlimit, run as the uid, may not.
    out=$(setpriv --reuid="$unused_uid" --regid="$unused_uid" --clear-groups \
        prlimit --nproc=64 "$copy" --version 2>&1) ||
        fail "uid $unused_uid cannot run the copy: $out"
    pass "a build under a closed folder runs as another uid from its copy: $out"
    ;;
own-desktop)
    own_desktop "$scratch"
    no_machine_desktop_entry "$scratch" || fail "a fresh desktop of the test's own shows the machine's"
    # A desktop entry and a mimeapps.list of the machine, to plant.
    machine_entry=$(find /usr/share/applications -name '*.desktop' -print -quit 2>/dev/null || true)
    [ -n "$machine_entry" ] || machine_entry=/etc/hostname
    planted() {  # WHAT PLANT [UNDO]: fails unless the check fails with PLANT done (in a subshell)
        if (eval "$2" && no_machine_desktop_entry "$scratch" 2>"$scratch/check.log"); then
            fail "no_machine_desktop_entry passed with $1 planted in view"
        fi
        eval "${3:-}"
        grep -q "of the machine is in view\|is unset" "$scratch/check.log" || fail "$1: the check says nothing"
        echo "  caught: $1: $(head -n 1 "$scratch/check.log")"
    }
    planted "a machine entry linked in" \
        'mkdir -p "$XDG_DATA_HOME/applications"; ln -s "$machine_entry" "$XDG_DATA_HOME/applications/mail.desktop"' \
        'rm "$XDG_DATA_HOME/applications/mail.desktop"'
    planted "a machine entry in a folder linked in" \
        'ln -s "$(dirname "$machine_entry")" "$scratch/desktop/share/applications/more"' \
        'rm "$scratch/desktop/share/applications/more"'
    planted "/usr/share in XDG_DATA_DIRS" 'export XDG_DATA_DIRS="$XDG_DATA_DIRS:/usr/share"'
    planted "XDG_DATA_DIRS unset" 'unset XDG_DATA_DIRS'
    planted "/etc/xdg in XDG_CONFIG_DIRS" 'export XDG_CONFIG_DIRS=/etc/xdg'
    planted "XDG_CONFIG_DIRS unset" 'unset XDG_CONFIG_DIRS'
    planted "a machine mimeapps.list linked in" 'ln -s /etc/hostname "$XDG_CONFIG_HOME/mimeapps.list"' \
        'rm "$XDG_CONFIG_HOME/mimeapps.list"'
    planted "a HOME of the machine" 'export HOME=/root XDG_DATA_HOME= XDG_CONFIG_HOME='
    no_machine_desktop_entry "$scratch" || fail "the plants were not undone"
    pass "own_desktop shows only the test's desktop entries; each planted machine entry is caught"
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
