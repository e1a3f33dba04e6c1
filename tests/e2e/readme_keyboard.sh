#!/usr/bin/env bash
# The README's key sequence, typed as written there into the real program
# under Xvfb (no mouse once the window is up): through all eleven questions
# to the expected velmoran.app. The sequence is read from the README each
# run, so the two cannot drift apart.
# Usage: readme_keyboard.sh VELMORAN EXPECTED_APP_FILE README
set -euo pipefail

velmoran=$(realpath "$1")
expected=$(realpath "$2")
readme=$(realpath "$3")
scratch=$(mktemp -d)
started_pids=()
# shellcheck source=../support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"
# shellcheck source=../support/app_driver.sh
. "$(dirname "$0")/../support/app_driver.sh"
trap end_started EXIT
# No desktop entry or setting of the machine in view.
export XDG_DATA_DIRS="$scratch/data-dirs" XDG_CONFIG_DIRS="$scratch/config-dirs"
mkdir -p "$XDG_DATA_DIRS" "$XDG_CONFIG_DIRS"

# The block after the marker: each line's keys, up to two spaces before what
# it says. ANSWER and LINE stand for what is typed.
sequence=$(awk 'index($0, "<!-- keyboard path:") == 1 { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$readme")
[ -n "$sequence" ] || fail "no key sequence after '<!-- keyboard path:' in the README"

answers=("Zephyr" "Finland" "Finnish, English" "zephyr@example.example" "at a demo party"
         "musician" "since 1998" "three tunes" "a tracker" "bass lines and pads")
lines=("I make tracker music." "Here are two of my tunes.")
answer_at=0
line_at=0
press() {  # one README line's keys
    local key
    for key in $1; do
        case $key in
        Return | Tab) xdotool key "$key" ;;
        Space) xdotool key space ;;
        ANSWER) xdotool type --delay 5 "${answers[answer_at]}"; answer_at=$((answer_at + 1)) ;;
        LINE) xdotool type --delay 5 "${lines[line_at]}"; line_at=$((line_at + 1)) ;;
        *) fail "the README's key sequence has '$key', which this test does not know" ;;
        esac
    done
    sleep 0.2 # a person's pace between steps
}

start_x_server "$scratch/xvfb.log" || fail "Xvfb did not start"
start_app readme
focus_window "$window"
while IFS= read -r row; do
    keys=${row%%  *}
    said=${row#"$keys"}
    if [[ $keys == ANSWER* ]]; then
        # The line for every one-line question: the README says how many.
        [[ $said == *" ten "* ]] || fail "the answer line does not say it is for the ten questions: $row"
        for _ in "${answers[@]}"; do press "$keys"; done
    else
        press "$keys"
    fi
done <<<"$sequence"
[ "$answer_at" -eq 10 ] || fail "the README's sequence typed $answer_at answers, not 10"
[ "$line_at" -eq 2 ] || fail "the README's sequence typed $line_at lines of free text, not 2"
wait_for_exit "the README's key sequence"
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
[ -e "$work/velmoran.app" ] || fail "the README's key sequence wrote no velmoran.app: $(cat "$work/log")"
cmp "$work/velmoran.app" "$expected" || fail "the README's key sequence wrote a velmoran.app that differs from the expected file"
grep -q '^Application saved: ' "$work/log" || fail "no 'Application saved:' line"
pass "the README's key sequence, as written, leads through all eleven questions to the expected velmoran.app"
