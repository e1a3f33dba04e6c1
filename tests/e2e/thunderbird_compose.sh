#!/usr/bin/env bash
# The real Thunderbird takes what the helper gives it: with Thunderbird the
# desktop's mailto handler, "Attach" runs `thunderbird -compose
# "to=...,subject=...,body=...,attachment=file://..."`, and the composer
# that opens holds the address, the subject, the text (commas, a backslash
# and a non-ASCII letter in the folder's name kept) and the private copy as
# its attachment, byte for byte. Checked in the draft the composer saves
# (Ctrl+S) into a throwaway profile, under Xvfb with a window manager. Every
# wait is bounded; skipped where Thunderbird is not installed.
# Usage: thunderbird_compose.sh VELMORAN_NOTICE FAKE_NOTIFICATIONS WM_READY_PROBE ADDRESS SUBJECT
set -euo pipefail

notice=$(realpath "$1")
fake=$(realpath "$2")
wm_probe=$(realpath "$3")
address=$4
subject=$5

scratch=$(mktemp -d)
velmoran=/nonexistent # app_driver.sh's program; this test runs only the helper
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
thunderbird=$(command -v thunderbird || true)
[ -n "$thunderbird" ] || skip "Thunderbird is not installed"
started_pids=(server_pid helper_pid wm_pid bus_pid)
stop_thunderbird() {  # its own session (the helper starts it with setsid)
    local pid
    for pid in $(pgrep -f -- "-compose .*$scratch/" || true); do kill -- "-$pid" 2>/dev/null || true; done
}
trap 'status=$?; stop_thunderbird; end_started "$status"' EXIT
start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
start_window_manager "$wm_probe" "$scratch/openbox.log" || fail "no window manager"
own_desktop "$scratch"
start_private_bus "$scratch" || fail "no private session bus"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Thunderbird, and only it, as the mailto handler (as its own "make default").
share=${XDG_DATA_DIRS%%:*}
printf '[Desktop Entry]\nType=Application\nName=Thunderbird\nExec=thunderbird %%u\nMimeType=x-scheme-handler/mailto;\n' \
    >"$share/applications/thunderbird.desktop"
printf '[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
no_machine_desktop_entry "$scratch" || fail "the machine's desktop entries are in view"

# A throwaway profile, the default one of this HOME: an account that never
# connects (its server is a closed port) and whose drafts go to Local Folders.
profile="$HOME/.thunderbird/test.default"
mkdir -p "$profile"
printf '[Profile0]\nName=test\nIsRelative=1\nPath=test.default\nDefault=1\n\n[General]\nStartWithLastProfile=1\n' \
    >"$HOME/.thunderbird/profiles.ini"
cat >"$profile/user.js" <<'PREFS'
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.account.account2.server", "server2");
user_pref("mail.accountmanager.accounts", "account1,account2");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.accountmanager.localfoldersserver", "server2");
user_pref("mail.identity.id1.fullName", "Applicant");
user_pref("mail.identity.id1.useremail", "applicant@example.example");
user_pref("mail.identity.id1.valid", true);
user_pref("mail.identity.id1.draft_folder", "mailbox://nobody@Local%20Folders/Drafts");
user_pref("mail.identity.id1.drafts_folder_picker_mode", "1");
user_pref("mail.server.server1.type", "pop3");
user_pref("mail.server.server1.hostname", "127.0.0.1");
user_pref("mail.server.server1.port", 9);
user_pref("mail.server.server1.userName", "applicant");
user_pref("mail.server.server1.login_at_startup", false);
user_pref("mail.server.server1.check_new_mail", false);
user_pref("mail.server.server1.directory-rel", "[ProfD]Mail/127.0.0.1");
user_pref("mail.server.server2.type", "none");
user_pref("mail.server.server2.hostname", "Local Folders");
user_pref("mail.server.server2.userName", "nobody");
user_pref("mail.server.server2.directory-rel", "[ProfD]Mail/Local Folders");
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.provider.enabled", false);
user_pref("mail.rights.version", 1);
user_pref("mailnews.start_page.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("mail.compose.attachment_reminder", false);
user_pref("mail.spotlight.firstRunDone", true);
PREFS

"$fake" "$scratch/record" >"$scratch/server.log" 2>&1 &
server_pid=$!
wait_for_bus_name org.freedesktop.Notifications 50 || fail "the fake notification server did not start"

folder="$scratch/Smith, John Zoë \\ x"
mkdir -p "$folder"
head -c 3000 /dev/urandom | base64 >"$folder/velmoran.app"
file="$folder/velmoran.app"
read -r device inode < <(stat -c '%d %i' "$file")
# MOZ_LEGACY_PROFILES: the profile profiles.ini marks default, not one per
# installation made anew.
MOZ_LEGACY_PROFILES=1 "$notice" "$file" "$device" "$inode" >"$scratch/helper.log" 2>&1 &
helper_pid=$!
for _ in $(seq 50); do grep -q '^Notify' "$scratch/record" 2>/dev/null && break; sleep 0.1; done
grep -q '^Notify' "$scratch/record" || fail "no notification"
dbus-send --session --print-reply --dest=org.freedesktop.Notifications /test \
    example.velmoran.Test.Invoke string:attach >/dev/null
for _ in $(seq 50); do [ "$(grep -c '^Notify' "$scratch/record")" -ge 2 ] && break; sleep 0.1; done
grep '^Notify' "$scratch/record" | tail -n 1 | grep -q "summary=Opened in Thunderbird " \
    || fail "no \"Opened in Thunderbird\": $(tail -n 1 "$scratch/record")"

# The composer, within 90 s (a first start makes the profile).
composer=""
for _ in $(seq 900); do
    composer=$(xdotool search --name "^Write: $subject" 2>/dev/null | head -n 1 || true)
    [ -n "$composer" ] && break
    sleep 0.1
done
[ -n "$composer" ] || fail "Thunderbird opened no composer within 90 s"
drafts="$profile/Mail/Local Folders/Drafts"
for _ in $(seq 30); do
    focus_window "$composer" >/dev/null 2>&1 || true
    xdotool key --window "$composer" ctrl+s
    for _ in $(seq 20); do [ -s "$drafts" ] && break 2; sleep 0.1; done
done
[ -s "$drafts" ] || fail "the composer saved no draft"
sleep 1 # the draft is written whole before the mailbox's index
python3 - "$drafts" "$file" "$address" "$subject" <<'PY' || fail "the draft is not the application's message"
import mailbox, sys
drafts, path, address, subject = sys.argv[1:]
message = list(mailbox.mbox(drafts))[-1]
assert message["To"] == address, message["To"]
assert message["Subject"] == subject, message["Subject"]
parts = list(message.walk())
attached = [p for p in parts if p.get_filename()]
assert [p.get_filename() for p in attached] == ["velmoran.app"], [p.get_filename() for p in attached]
assert attached[0].get_payload(decode=True) == open(path, "rb").read(), "another file"
text = "".join(p.get_payload(decode=True).decode() for p in parts
               if p.get_content_maintype() == "text" and not p.get_filename())
folder = path.rsplit("/", 1)[0]
assert " ".join((folder + "/velmoran.app").split()) in " ".join(text.split()), text
print("ok: draft", message["Subject"], attached[0].get_filename())
PY
pass "the real Thunderbird takes -compose as the helper gives it: address, subject, text and the copy attached"
