#!/usr/bin/env bash
# The helper and each kind of mail program a desktop may have set for
# mailto (Thunderbird, Claws Mail, Evolution, KMail, a web browser, a
# program it does not know), on each desktop's own setting (KDE's
# emaildefaults, Xfce's helpers.rc, GNOME's and no desktop's mimeapps.list):
# "Attach" starts that program once, with one attachment (the private copy,
# its sha256 that of the written file at the moment of the call), or, where
# it cannot attach, without one, and the notification says so; and a click
# the server sends before its reply to Notify. Stand-ins
# note their arguments and what they were given; no real mail program runs.
# Usage: mail_programs.sh VELMORAN_NOTICE FAKE_NOTIFICATIONS ADDRESS
set -euo pipefail

notice=$(realpath "$1")
fake=$(realpath "$2")
address=$3

scratch=$(mktemp -d)
velmoran=/nonexistent # app_driver.sh's program; this test runs only the helper
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
# shellcheck source=../support/private_bus.sh
. "$(dirname "$0")/../support/private_bus.sh"
# shellcheck source=../support/own_desktop.sh
. "$(dirname "$0")/../support/own_desktop.sh"
# The notice's texts are matched in English, whatever the machine's locale.
export LC_ALL=C.UTF-8
started_pids=(server_pid helper_pid bus_pid)
trap 'end_started $?' EXIT
own_desktop "$scratch"
start_private_bus "$scratch" || fail "no private session bus"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
share=${XDG_DATA_DIRS%%:*}
calls="$scratch/calls"

# A stand-in: its arguments one a line in calls/NAME.args, and for each
# private copy an argument names (a path or a file: URI, percent-encoded
# once or twice), "sha256 path" in calls/NAME.files, as it was at the call.
mkdir -p "$scratch/bin"
cat >"$scratch/stand-in" <<'PY'
#!/usr/bin/env python3
import hashlib, os, re, sys, urllib.parse
name, calls = os.path.basename(sys.argv[0]), os.environ["STAND_IN_CALLS"]
os.makedirs(calls, exist_ok=True)
with open(os.path.join(calls, name + ".files"), "a") as out:
    for argument in sys.argv[1:]:
        text = urllib.parse.unquote(urllib.parse.unquote(argument))
        for path in re.findall(r"/[^',&?]*/velmoran-notice-[^/]+/velmoran\.app", text):
            path = "/" + path.lstrip("/")
            with open(path, "rb") as copy:
                out.write(hashlib.sha256(copy.read()).hexdigest() + " " + path + "\n")
# The arguments last, whole: a test that sees them sees the rest too.
with open(os.path.join(calls, name + ".args.part"), "w") as out:
    out.write("\n".join(sys.argv[1:]) + "\n")
os.rename(os.path.join(calls, name + ".args.part"), os.path.join(calls, name + ".args"))
PY
chmod +x "$scratch/stand-in"
# kind program desktop-entry-id extra-lines
kinds=(
    "thunderbird thunderbird thunderbird.desktop"
    "claws claws-mail claws-mail.desktop"
    "evolution evolution org.gnome.Evolution.desktop"
    "kmail kmail org.kde.kmail2.desktop"
    "browser firefox-esr firefox-esr.desktop Categories=Network;WebBrowser;"
    "unknown othermail othermail.desktop"
)
for row in "${kinds[@]}"; do
    read -r _ program entry extra <<<"$row"
    ln -sf "$scratch/stand-in" "$scratch/bin/$program"
    mkdir -p "$share/applications" "$share/xfce4/helpers"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%u\nMimeType=x-scheme-handler/mailto;\n%s\n' \
        "$program" "$program" "${extra:-}" >"$share/applications/$entry"
    printf '[Desktop Entry]\nName=%s\nX-XFCE-Category=MailReader\nX-XFCE-Binaries=%s;\nX-XFCE-Commands=%%B;\n' \
        "$program" "$program" >"$share/xfce4/helpers/$program.desktop"
done
# No file manager on the bus: "shown selected" ends with xdg-open's stand-in.
ln -sf "$scratch/stand-in" "$scratch/bin/xdg-open"
ln -sf "$scratch/stand-in" "$scratch/bin/xdg-email"
no_machine_desktop_entry "$scratch" || fail "the machine's desktop entries are in view"

"$fake" "$scratch/record" >"$scratch/server.log" 2>&1 &
server_pid=$!
wait_for_bus_name org.freedesktop.Notifications 50 || fail "the fake notification server did not start"

set_desktop() {  # DESKTOP PROGRAM ENTRY: the desktop's own setting naming it
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/xfce4"
    # mimeapps.list names another program on KDE and Xfce: their own setting counts.
    local listed=$3
    [ "$1" = KDE ] || [ "$1" = XFCE ] && listed=othermail.desktop
    printf '[Default Applications]\nx-scheme-handler/mailto=%s\n' "$listed" >"$XDG_CONFIG_HOME/mimeapps.list"
    case $1 in
        KDE) printf '[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nEmailClient[$e]=%s %%u\n' "$2" \
            >"$XDG_CONFIG_HOME/emaildefaults" ;;
        XFCE) printf 'MailReader=%s\n' "$2" >"$XDG_CONFIG_HOME/xfce4/helpers.rc" ;;
    esac
}

cases=0
for desktop in KDE XFCE GNOME none; do
    for row in "${kinds[@]}"; do
        read -r kind program entry _ <<<"$row"
        what="$desktop, $kind"
        set_desktop "$desktop" "$program" "$entry"
        rm -rf "$calls" "$scratch/record"
        folder="$scratch/files/$desktop-$kind"
        mkdir -p "$folder"
        printf 'an application for %s\n' "$what" >"$folder/velmoran.app"
        file="$folder/velmoran.app"
        sum=$(sha256sum "$file" | cut -d' ' -f1)
        read -r device inode < <(stat -c '%d %i' "$file")
        current=$desktop
        [ "$desktop" = none ] && current=
        env PATH="$scratch/bin:$PATH" STAND_IN_CALLS="$calls" XDG_CURRENT_DESKTOP="$current" \
            "$notice" "$file" "$device" "$inode" >"$scratch/helper.log" 2>&1 &
        helper_pid=$!
        for _ in $(seq 50); do grep -q '^Notify' "$scratch/record" 2>/dev/null && break; sleep 0.1; done
        grep -q '^Notify' "$scratch/record" || fail "$what: no notification"
        dbus-send --session --print-reply --dest=org.freedesktop.Notifications /test \
            example.velmoran.Test.Invoke string:attach >/dev/null
        for _ in $(seq 50); do kill -0 "$helper_pid" 2>/dev/null || break; sleep 0.1; done
        ! kill -0 "$helper_pid" 2>/dev/null || fail "$what: the helper still runs"
        wait "$helper_pid" || true
        helper_pid=""
        for _ in $(seq 50); do [ -s "$calls/$program.args" ] && break; sleep 0.1; done
        [ -s "$calls/$program.args" ] || fail "$what: $program was not started ($(ls "$calls" 2>/dev/null))"
        [ ! -e "$calls/xdg-email.args" ] || fail "$what: xdg-email ran as well"
        [ "$(grep -c '^Notify' "$scratch/record")" -eq 2 ] || fail "$what: not one notification replaced"
        last=$(grep '^Notify' "$scratch/record" | tail -n 1)
        mapfile -t args <"$calls/$program.args"
        case $kind in
            thunderbird) [ "${args[0]}" = -compose ] && [[ "${args[1]}" == to=*attachment=\'file://* ]] ;;
            claws) [ "${args[0]}" = --compose ] && [ "${args[2]}" = --attach ] && [ "${#args[@]}" -eq 4 ] ;;
            evolution) [ "${#args[@]}" -eq 1 ] && [[ "${args[0]}" == mailto:*\&attach=file* ]] ;;
            kmail) [ "${args[0]}" = --subject ] && [ "${args[4]}" = --attach ] && [ "${args[6]}" = "$address" ] ;;
            browser | unknown) [ "${#args[@]}" -eq 1 ] && [[ "${args[0]}" == mailto:* ]] ;;
        esac || fail "$what: $program got: ${args[*]}"
        case $kind in
            browser | unknown)
                [ ! -s "$calls/$program.files" ] || fail "$what: $program was given the file"
                case "$last" in
                    *"summary=Attach the file by hand "*"actions= "*"timeout=0 "*"body=$program opened a new message to $address"*) ;;
                    *) fail "$what: the notification does not say to attach by hand: $last" ;;
                esac
                for _ in $(seq 50); do [ -s "$calls/xdg-open.args" ] && break; sleep 0.1; done
                grep -qx "$folder" "$calls/xdg-open.args" || fail "$what: the file's folder was not shown"
                ;;
            *)
                [ "$(wc -l <"$calls/$program.files")" -eq 1 ] || fail "$what: not one attachment: $(cat "$calls/$program.files")"
                read -r given path <"$calls/$program.files"
                [ "$given" = "$sum" ] || fail "$what: the attachment is not the written file"
                [[ "$path" == "$XDG_RUNTIME_DIR"/velmoran-notice-*/velmoran.app ]] || fail "$what: attached $path"
                case "$last" in
                    *"summary=Opened in "*"actions= "*"timeout=10000 "*) ;;
                    *) fail "$what: no \"Opened in\": $last" ;;
                esac
                ;;
        esac
        cases=$((cases + 1))
    done
done
pass "$cases desktop and mail program pairs: the right command line, one attachment where it attaches, attach by hand where not"

# --- The mail program set is no longer installed: the desktop's way
# (xdg-email), once. ---
rm -rf "$calls" "$scratch/record"
printf '[Desktop Entry]\nType=Application\nName=Gone\nExec=gone-mail %%u\nMimeType=x-scheme-handler/mailto;\n' \
    >"$share/applications/gone-mail.desktop"
set_desktop GNOME gone-mail gone-mail.desktop
read -r device inode < <(stat -c '%d %i' "$file")
env PATH="$scratch/bin:$PATH" STAND_IN_CALLS="$calls" XDG_CURRENT_DESKTOP=GNOME \
    "$notice" "$file" "$device" "$inode" >"$scratch/helper.log" 2>&1 &
helper_pid=$!
for _ in $(seq 50); do grep -q '^Notify' "$scratch/record" 2>/dev/null && break; sleep 0.1; done
dbus-send --session --print-reply --dest=org.freedesktop.Notifications /test \
    example.velmoran.Test.Invoke string:attach >/dev/null
for _ in $(seq 50); do [ -s "$calls/xdg-email.args" ] && break; sleep 0.1; done
[ "$(grep -c -- --utf8 "$calls/xdg-email.args" 2>/dev/null)" = 1 ] || fail "a removed mail program: xdg-email did not run once"
[ "$(wc -l <"$calls/xdg-email.files")" -eq 1 ] || fail "a removed mail program: not one attachment for xdg-email"
for _ in $(seq 50); do kill -0 "$helper_pid" 2>/dev/null || break; sleep 0.1; done
wait "$helper_pid" 2>/dev/null || true
helper_pid=""
pass "a mail program set but no longer installed: xdg-email, once"

# --- A click that comes before the server's reply to Notify (the server
# sends it first): served once the reply comes. ---
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
rm -rf "$calls" "$scratch/record"
"$fake" "$scratch/record" --early default >"$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do grep -q ready "$scratch/record" 2>/dev/null && break; sleep 0.1; done
set_desktop GNOME claws-mail claws-mail.desktop
printf 'an early click\n' >"$file"
read -r device inode < <(stat -c '%d %i' "$file")
env PATH="$scratch/bin:$PATH" STAND_IN_CALLS="$calls" XDG_CURRENT_DESKTOP=GNOME \
    "$notice" "$file" "$device" "$inode" >"$scratch/helper.log" 2>&1 &
helper_pid=$!
for _ in $(seq 50); do [ -s "$calls/claws-mail.args" ] && break; sleep 0.1; done
[ -s "$calls/claws-mail.args" ] || fail "a click before the Notify reply was lost"
read -r given _ <"$calls/claws-mail.files"
[ "$given" = "$(sha256sum "$file" | cut -d' ' -f1)" ] || fail "early click: not the written file"
pass "a click that comes before the Notify reply attaches"
