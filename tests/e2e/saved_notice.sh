#!/usr/bin/env bash
# After finish: one line on stdout naming the file, and a desktop
# notification whose actions attach the file to an e-mail or show it. On a
# private session bus that offers only the test's own services: a
# notification server of the test's own (and dunst, a real one), the real
# e-mail portal with its GTK back end, stand-ins for xdg-email and xdg-open
# that note their arguments, and a stand-in mail program registered as the
# mailto handler. The program ends within 2 s of finish in every case; the
# notice's helper ends when its notification is acted on or closed.
# Usage: saved_notice.sh VELMORAN FAKE_NOTIFICATIONS ADDRESS APP_ID SUBJECT
# With SAVED_NOTICE_SCREENSHOT=FILE.png the notification as dunst shows it
# is saved there (the picture in docs/ is made so).
set -euo pipefail

velmoran=$(realpath "$1")
fake=$(realpath "$2")
address=$3
app_id=$4
subject=$5
notice="$(dirname "$velmoran")/velmoran-notice"

scratch=$(mktemp -d)
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
# shellcheck source=../support/private_bus.sh
. "$(dirname "$0")/../support/private_bus.sh"
# shellcheck source=../support/own_desktop.sh
. "$(dirname "$0")/../support/own_desktop.sh"
# The notice's texts are matched in English, whatever the machine's locale.
export LC_ALL=C.UTF-8
started_pids=(server_pid helper_pid portal_pid gtk_pid bus_pid)
stop_helpers() {
    local pid
    for pid in $(pgrep -f "$scratch/prog/velmoran-notice" || true); do kill "$pid" 2>/dev/null || true; done
}
trap 'status=$?; stop_helpers; end_started "$status"' EXIT
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
# Only the desktop entries installed here are in view: the machine's mail
# programs (and its mimeapps.list) are not.
own_desktop "$scratch"
no_machine_desktop_entry "$scratch" || fail "the machine's desktop entries are in view"
start_private_bus "$scratch" "$scratch/bus-services" || fail "no private session bus"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The program, and beside it (where it looks for its helper) a stand-in that
# notes each start of the helper, then runs it.
mkdir -p "$scratch/prog"
cp "$velmoran" "$scratch/prog/"
cp "$notice" "$scratch/prog/velmoran-notice.real"
cat >"$scratch/prog/velmoran-notice" <<HELPER
#!/bin/sh
echo started >>"$scratch/helper-starts"
exec "$scratch/prog/velmoran-notice.real" "\$@"
HELPER
chmod +x "$scratch/prog/velmoran-notice"
velmoran="$scratch/prog/velmoran"

# Stand-ins that note each argument on a line of their own and end with
# $scratch/TOOL.status (0 unless written). xdg-email keeps a copy of what
# it was asked to attach, as a mail program reading it would.
mkdir -p "$scratch/bin"
for tool in xdg-email xdg-open; do
    cat >"$scratch/bin/$tool" <<TOOL
#!/bin/sh
previous=
for argument in "\$@"; do
    [ "\$previous" = --attach ] && cat "\$argument" >"$scratch/$tool.attached"
    previous=\$argument
done
for argument in "\$@"; do printf '%s\n' "\$argument"; done >>"$scratch/$tool.args"
exit \$(cat "$scratch/$tool.status" 2>/dev/null || echo 0)
TOOL
    chmod +x "$scratch/bin/$tool"
done

# A stand-in mail program, the mailto handler: notes the mailto URI. Not a
# program the helper knows, and so (outside a container) opened without the
# file; mail_programs.sh tests the ones it knows. Installed only while on:
# with no handler at all the helper takes the desktop's way (xdg-email).
cat >"$scratch/mailer" <<MAILER
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/mailer.uris"
MAILER
chmod +x "$scratch/mailer"
mkdir -p "$XDG_DATA_HOME/applications"
mailto_handler() {  # on|off
    if [ "$1" = on ]; then
        cat >"$XDG_DATA_HOME/applications/test-mailer.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test mail program
Exec=$scratch/mailer %u
MimeType=x-scheme-handler/mailto;
DESKTOP
        printf '[Default Applications]\nx-scheme-handler/mailto=test-mailer.desktop\n' \
            >"$XDG_CONFIG_HOME/mimeapps.list"
    else
        rm -f "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/test-mailer.desktop"
    fi
}

# A path in the notification's text is isolated (U+2068 ... U+2069).
fsi=$'\xe2\x81\xa8'
pdi=$'\xe2\x81\xa9'

# attached_file URI KEY: the file a mailto URI names in KEY (attach or
# attachment), as a path.
attached_file() {
    python3 -c 'import sys, urllib.parse as u
q = u.parse_qs(u.urlsplit(sys.argv[1]).query)
v = q.get(sys.argv[2], [""])[0]
print(u.unquote(v[7:]) if v.startswith("file://") else v)' "$1" "$2"
}

reset_records() { rm -f "$scratch"/{record,helper-starts,xdg-email.*,xdg-open.*,mailer.uris}; }

start_server() {  # [--silent]
    reset_records
    "$fake" "$scratch/record" "$@" >"$scratch/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do grep -q ready "$scratch/record" 2>/dev/null && break; sleep 0.1; done
    grep -q ready "$scratch/record" || fail "the fake notification server did not start"
}

stop_server() {
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

helper_running() { pgrep -f "$scratch/prog/velmoran-notice" >/dev/null; }

wait_for_helper_end() {  # WHAT TENTHS
    for _ in $(seq "$2"); do helper_running || return 0; sleep 0.1; done
    fail "$1: velmoran-notice still runs"
}

wait_for_notify() {  # WHAT [COUNT]: until the fake server has COUNT Notify calls (1)
    for _ in $(seq 50); do
        [ "$(cat "$scratch/record" 2>/dev/null | grep -c '^Notify')" -ge "${2:-1}" ] && return 0
        sleep 0.1
    done
    fail "$1: no notification"
}

wait_for_file() {  # WHAT FILE
    for _ in $(seq 50); do [ -s "$2" ] && return 0; sleep 0.1; done
    fail "$1: nothing in $(basename "$2")"
}

control() {  # METHOD [ARGUMENT]
    dbus-send --session --print-reply --dest=org.freedesktop.Notifications /test \
        "example.velmoran.Test.$1" ${2:+"string:$2"} >/dev/null
}

# run_to_finish NAME [NAME=VALUE...]: the whole questionnaire in a folder
# named NAME, then finish; the program must end within 2 s. Sets work and
# file, and printed (the path as stdout names it).
run_to_finish() {
    local name=$1
    shift
    start_app "$name" PATH="$scratch/bin:$PATH" "$@"
    finish_by_keyboard
    wait_for_exit "$name: finish" 20
    [ "$app_status" -eq 0 ] || fail "$name: exit status $app_status"
    file=$(realpath "$work/velmoran.app")
    printed=$(sed -n 's/^Application saved: //p' "$work/log")
    [ "$(printf '%b' "$printed")" = "$file" ] || { cat "$work/log" >&2; fail "$name: stdout does not name $file"; }
}

# start_helper FILE [NAME=VALUE...]: the helper alone, for FILE as it is now.
start_helper() {
    local target=$1 device inode
    shift
    read -r device inode < <(stat -c '%d %i' "$target")
    env PATH="$scratch/bin:$PATH" "$@" "$scratch/prog/velmoran-notice" "$target" "$device" "$inode" \
        >"$scratch/helper.log" 2>&1 &
    helper_pid=$!
}

# A folder for the helper alone: FOLDER/velmoran.app.
written_file() {
    mkdir -p "$scratch/$1"
    printf 'an application\n' >"$scratch/$1/velmoran.app"
    file="$scratch/$1/velmoran.app"
}

# --- A folder whose name a shell would take apart and a terminal would obey;
# the helper holds nothing of the program's; "Attach to an e-mail". ---
start_server
hostile_name=$(printf 'it'"'"'s a "folder" $(touch x) `touch y` ; z \033]0;owned\a\033[2J\nnext')
exec {lock_fd}>"$scratch/caller.lock"
flock "$lock_fd"
run_to_finish "$hostile_name"
exec {lock_fd}>&-
case "$printed" in
    *$'\033'* | *$'\a'* | *$'\n'*) fail "stdout carries the folder's control characters: $printed" ;;
esac
[ "$(grep -c 'Application saved' "$work/log")" -eq 1 ] || fail "the stdout line was split"
wait_for_notify "hostile folder"
notify=$(grep '^Notify' "$scratch/record")
case "$notify" in
    *"icon=$app_id "*"summary=Application saved "*"desktop-entry=$app_id resident=1 timeout=0 body="*) ;;
    *) fail "the notification lacks the icon, the hint, residence or no expiry: $notify" ;;
esac
case "$notify" in
    *"actions=default|Attach to an e-mail|attach|Attach to an e-mail|show|Show file "*) ;;
    *) fail "the notification's actions: $notify" ;;
esac
case "$notify" in
    *"body=$fsi${file%%$'\033'*}\\x1B]0;owned\\x07\\x1B[2J\\x0Anext/velmoran.app$pdi\\nE-mail it to $address."*) ;;
    *) fail "the notification's body: $notify" ;;
esac
helper=$(pgrep -f "$scratch/prog/velmoran-notice") || fail "no helper serves the notification's actions"
[ "$(readlink "/proc/$helper/cwd")" = / ] || fail "the helper stays in the caller's folder"
flock -n "$scratch/caller.lock" true || fail "the helper holds a descriptor of the caller's (a lock)"
# Copied at once and let go: nothing of the helper's open on the written
# file or in its folder (the applicant may take that disk out now).
read -r written_device written_inode < <(stat -c '%d %i' "$file")
for descriptor in /proc/"$helper"/fd/*; do
    target=$(readlink "$descriptor" || true)
    [[ "$target" != "$work"/* ]] || fail "the helper holds $target open"
    [ "$(stat -L -c '%d %i' "$descriptor" 2>/dev/null)" != "$written_device $written_inode" ] \
        || fail "the helper holds the written file open ($descriptor)"
done
[ -n "$(find "$XDG_RUNTIME_DIR" -path '*/velmoran-notice-*/velmoran.app')" ] \
    || fail "no private copy made as the helper started"
pass "finish prints the path escaped, ends within 2 s; the notification names it, stays and offers a default"
# A signal from anyone but the server does nothing.
dbus-send --session --type=signal /org/freedesktop/Notifications \
    org.freedesktop.Notifications.ActionInvoked uint32:7 string:attach
# The file swapped for a symlink to a secret after the helper took it.
printf 'secret\n' >"$scratch/secret"
cp "$file" "$scratch/written"
rm "$file"
ln -s "$scratch/secret" "$file"
control Invoke attach
wait_for_file "attach" "$scratch/xdg-email.args"
mapfile -t args <"$scratch/xdg-email.args"
[ "${args[*]:0:4}" = "--utf8 --subject $subject --body" ] && [ "${args[5]}" = --attach ] \
    && [ "${args[7]}" = "$address" ] && [ "${#args[@]}" -eq 8 ] \
    || fail "xdg-email got: ${args[*]}"
[[ "${args[6]}" == "$XDG_RUNTIME_DIR"/velmoran-notice-*/velmoran.app ]] || fail "attached: ${args[6]}"
cmp -s "$scratch/xdg-email.attached" "$scratch/written" || fail "the attachment is not the written file"
wait_for_helper_end "after attach" 30
[ -z "$(find "$scratch" -name x -o -name y -o -name z)" ] || fail "something in the folder's name was run"
pass "Attach: xdg-email --utf8 gets a private plain-named copy of the written file, not what was swapped in"

# --- "Show file": the folder goes to the file manager's stand-in (no file
# manager on the bus). ---
reset_records
written_file show
exec {lock_fd}>"$scratch/helper.lock"
flock "$lock_fd"
start_helper "$file"
exec {lock_fd}>&-
wait_for_notify "show"
# Started straight from a caller that holds a lock: the helper lets it go.
flock -n "$scratch/helper.lock" true || fail "the helper holds its caller's lock"
control Invoke show
wait_for_file "show" "$scratch/xdg-open.args"
[ "$(cat "$scratch/xdg-open.args")" = "$scratch/show" ] || fail "xdg-open got: $(cat "$scratch/xdg-open.args")"
wait_for_helper_end "after show" 30
pass "Show file opens the file's folder"

# --- A FIFO swapped in after the helper took the file: no hang, a word. ---
reset_records
written_file fifo
start_helper "$file"
wait_for_notify "fifo"
rm "$file"
mkfifo "$file"
control Invoke show
wait_for_notify "fifo follow-up" 2
grep '^Notify' "$scratch/record" | tail -n 1 | grep -q "replaces=7 .*was changed or removed" \
    || fail "no word that the file changed: $(tail -n 1 "$scratch/record")"
[ ! -e "$scratch/xdg-open.args" ] || fail "a folder was opened for a changed file"
wait_for_helper_end "after a FIFO" 30
pass "a FIFO put in the file's place: nothing opened, the notification says so"

# --- The notification closed: the helper ends. ---
reset_records
written_file closed
start_helper "$file"
wait_for_notify "closed"
control Close
wait_for_helper_end "after the notification closed" 30
pass "the helper ends when the notification is closed"

# --- No mail program and no file manager: the follow-up says so. ---
for action in attach show; do
    reset_records
    echo 3 >"$scratch/xdg-email.status"
    echo 3 >"$scratch/xdg-open.status"
    written_file "nothing-$action"
    start_helper "$file"
    wait_for_notify "nothing opens"
    control Invoke "$action"
    # Attach first says what was asked, then what came of it.
    wait_for_notify "nothing opens: follow-up" "$([ "$action" = attach ] && echo 3 || echo 2)"
    followup=$(grep '^Notify' "$scratch/record" | tail -n 1)
    case "$action:$followup" in
        attach:*"replaces=7 "*"actions= "*"body=No mail program opened. Attach $fsi$file$pdi to an e-mail to $address by hand."*) ;;
        show:*"replaces=7 "*"actions= "*"body=No file manager opened. The file is $fsi$file$pdi."*) ;;
        *) fail "no follow-up after $action: $followup" ;;
    esac
    wait_for_helper_end "after the follow-up" 30
done
rm -f "$scratch/xdg-email.status" "$scratch/xdg-open.status"
pass "with no mail program and no file manager a follow-up names the path and the address"
stop_server

# --- The real e-mail portal (xdg-desktop-portal with its GTK back end), the
# route in a container; the stand-in mail program is the mailto handler. ---
portal_env=(XDG_CURRENT_DESKTOP=GNOME GDK_BACKEND=x11 GTK_USE_PORTAL=0 NO_AT_BRIDGE=1)
start_portal() {  # with-back-end | without-back-end
    local portals="$scratch/portals"
    mkdir -p "$portals"
    rm -f "$portals"/*
    if [ "$1" = with-back-end ]; then
        cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$portals/"
        env "${portal_env[@]}" /usr/libexec/xdg-desktop-portal-gtk >"$scratch/portal-gtk.log" 2>&1 &
        gtk_pid=$!
        wait_for_bus_name org.freedesktop.impl.portal.desktop.gtk 150 \
            || fail "the portal's GTK back end did not come (log: $scratch/portal-gtk.log)"
    fi
    no_machine_desktop_entry "$scratch" || fail "the portal would see the machine's desktop entries"
    env "${portal_env[@]}" XDG_DESKTOP_PORTAL_DIR="$portals" /usr/libexec/xdg-desktop-portal \
        >"$scratch/portal.log" 2>&1 &
    portal_pid=$!
    wait_for_bus_name org.freedesktop.portal.Desktop 150 \
        || fail "the portal did not come (log: $scratch/portal.log)"
}
stop_portal() {
    local name
    for name in portal_pid gtk_pid; do
        [ -n "${!name:-}" ] && { kill "${!name}"; wait "${!name}" 2>/dev/null || true; }
        printf -v "$name" ''
    done
}
portal_case() {  # NAME: the helper in a container, "Attach" pressed
    reset_records
    written_file "$1"
    start_helper "$file" container=test
    wait_for_notify "$1"
    control Invoke attach
    wait_for_helper_end "$1" 100
}
start_server
start_portal with-back-end
mailto_handler on
portal_case portal
wait_for_file "portal: the mail program" "$scratch/mailer.uris"
[ ! -e "$scratch/xdg-email.args" ] || fail "portal: xdg-email ran as well"
[ "$(wc -l <"$scratch/mailer.uris")" -eq 1 ] || fail "portal: not exactly one composer: $(cat "$scratch/mailer.uris")"
attached=$(attached_file "$(cat "$scratch/mailer.uris")" attachment)
[[ "$attached" == "$XDG_RUNTIME_DIR"/velmoran-notice-*/velmoran.app ]] || fail "portal: attached $attached"
cmp -s "$attached" "$file" || fail "portal: the attachment cannot be read as the written file"
pass "the real portal hands the mail program a private copy; xdg-email does not run"

mailto_handler off
portal_case portal-fails
[ ! -e "$scratch/mailer.uris" ] || fail "portal failure: a composer opened"
[ "$(grep -c -- --utf8 "$scratch/xdg-email.args" 2>/dev/null)" = 1 ] \
    || fail "portal failure in its Response: xdg-email did not run once"
pass "a portal that fails in its Response: xdg-email runs, once"

stop_portal
start_portal without-back-end
portal_case no-back-end
[ "$(grep -c -- --utf8 "$scratch/xdg-email.args" 2>/dev/null)" = 1 ] \
    || fail "portal without a back end: xdg-email did not run once"
pass "a portal with no back end: xdg-email runs, once"
stop_portal
stop_server

# --- A real notification server (dunst), Claws Mail (a stand-in) as the
# mailto handler, and a folder named with a comma, a non-ASCII letter and a
# backslash, under LANG=C. ---
mkdir -p "$XDG_CONFIG_HOME/dunst"
cat >"$XDG_CONFIG_HOME/dunst/dunstrc" <<'DUNSTRC'
[global]
    font = Liberation Sans 11
    width = 520
    origin = top-right
    offset = 16x16
    frame_width = 2
    frame_color = "#5d6f8c"
    padding = 10
    horizontal_padding = 12
    format = "<b>%s</b>\n%b"
    word_wrap = yes
    icon_position = left
    min_icon_size = 48
    max_icon_size = 48
[urgency_normal]
    background = "#f4f1ea"
    foreground = "#202020"
    timeout = 10
DUNSTRC
reset_records
no_machine_desktop_entry "$scratch" || fail "dunst and xdg-email would see the machine's desktop entries"
dunst -config "$XDG_CONFIG_HOME/dunst/dunstrc" >"$scratch/dunst.log" 2>&1 &
server_pid=$!
wait_for_bus_name org.freedesktop.Notifications 100 || fail "dunst did not take the bus name"
# The stand-in notes each argument on a line, and keeps what it was asked
# to attach as it was at the call.
cat >"$scratch/bin/claws-mail" <<CLAWS
#!/bin/sh
previous=
for argument in "\$@"; do
    [ "\$previous" = --attach ] && cat "\$argument" >"$scratch/claws.attached"
    previous=\$argument
done
for argument in "\$@"; do printf '%s\n' "\$argument"; done >>"$scratch/claws.args"
CLAWS
chmod +x "$scratch/bin/claws-mail"
cat >"$XDG_DATA_HOME/applications/claws-mail.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Claws Mail
Exec=claws-mail %u
MimeType=x-scheme-handler/mailto;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/mailto=claws-mail.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
cp "$(dirname "$notice")/velmoran-notice.png" "$scratch/prog/"  # as in the build tree
run_to_finish "Smith, John Zoë \\ x" LANG=C LC_ALL=C
displayed() { dunstctl count displayed 2>/dev/null || echo 0; }
for _ in $(seq 50); do [ "$(displayed)" -ge 1 ] && break; sleep 0.1; done
[ "$(displayed)" -eq 1 ] || fail "dunst shows no notification"
! grep -q "No icon found" "$scratch/dunst.log" || fail "dunst found no icon: $(cat "$scratch/dunst.log")"
if [ -n "${SAVED_NOTICE_SCREENSHOT:-}" ]; then
    sleep 1
    import -window root -crop 580x110+444+0 +repage "$SAVED_NOTICE_SCREENSHOT"
fi
sleep 30  # dunst's own timeout here is 10 s
[ "$(displayed)" -eq 1 ] || fail "dunst closed the notification within 30 s"
helper_running || fail "the helper ended while its notification shows"
pass "dunst shows the notification and still does after 30 s"
dunstctl action 0
wait_for_file "dunst: the default action" "$scratch/claws.args"
mapfile -t args <"$scratch/claws.args"
[ "${#args[@]}" -eq 4 ] && [ "${args[0]}" = --compose ] && [ "${args[2]}" = --attach ] \
    && [[ "${args[1]}" == mailto:* ]] && [[ "${args[1]}" != *"&attach="* ]] \
    || fail "dunst: claws-mail got: ${args[*]}"
[[ "${args[3]}" == "$XDG_RUNTIME_DIR"/velmoran-notice-*/velmoran.app ]] || fail "dunst: attached ${args[3]}"
cmp -s "$scratch/claws.attached" "$file" || fail "dunst: the attachment is not the written file"
wait_for_helper_end "dunst: after the default action" 50
# "Opened in Claws Mail" in its place, which closes itself (10 s).
for _ in $(seq 150); do [ "$(displayed)" -eq 0 ] && break; sleep 0.1; done
[ "$(displayed)" -eq 0 ] || fail "dunst: the notification stayed after it was used"
rm -f "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/claws-mail.desktop"
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
pass "dunst's default action has Claws Mail attach a readable copy of \"Smith, John Zoë \\ x\" under LANG=C"

# --- A server that never answers: the program still ends at once, and the
# helper gives up after its bound (25 s, and 5 s for a late answer). ---
start_server --silent
run_to_finish "silent server"
for _ in $(seq 50); do helper_running && break; sleep 0.1; done
wait_for_helper_end "with a silent server" 350
pass "a notification server that never answers holds the helper 30 s at most"
stop_server

# --- No server at all: no helper starts. ---
rm -f "$scratch/helper-starts"
run_to_finish "no server"
[ ! -e "$scratch/helper-starts" ] || fail "a helper started with no notification server"
pass "with no notification server the program ends and starts no helper"

# --- A failed write: the error box, no line and no notification. ---
start_server
mkdir -p "$scratch/failed/velmoran.app"  # a directory where the file goes
start_app failed
finish_by_keyboard
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "failed write: the program ended"
kill -TERM "$app_pid"   # dismisses the error box and closes
wait_for_exit "failed write" 20
! grep -q "Application saved" "$work/log" || fail "failed write: a line on stdout"
! grep -q '^Notify' "$scratch/record" || fail "failed write: a notification"
[ ! -e "$scratch/helper-starts" ] || fail "failed write: a helper started"
pass "a failed write shows no line and no notification"
