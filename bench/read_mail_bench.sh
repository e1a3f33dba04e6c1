#!/usr/bin/env bash
# velmoran-read on mailboxes: 1,250 to 10,000 messages in one mbox (each an
# application attached in base64, about 100 MB at 10,000), next to cat of
# the same mbox, to see the cost against reading the bytes and the time grow
# with the count; and next to mime_floor, GMime alone as the reader uses it
# (every message built, every part decoded, no application looked for), the
# floor under any reader built on it. Medians of BENCH_READ_ROUNDS (7) runs
# after one warm-up, the three run in turn in each round, so that a slower
# spell of a shared machine falls on all three alike; the ratio to GMime
# alone is the median of each round's own. The reader reads a mailbox on
# two threads (GMime's and its own); its goal is 1.3 x GMime alone at 10,000
# messages on this machine's two cores. Then, on the same 10,000 messages, what a group might
# use instead, each saving every attachment into a scratch folder: munpack
# (given the messages as files of their own, as it reads one message a
# file), ripmime --mailbox, and Python's mailbox module
# (save_attachments.py); each as a ratio to velmoran-read.
# Usage: read_mail_bench.sh BUILD_DIR
set -euo pipefail
# shellcheck source=median_ms.sh
. "$(dirname "${BASH_SOURCE[0]}")/median_ms.sh"

build=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=${BENCH_READ_ROUNDS:-7}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM

mkdir "$scratch/apps"
"$build/tests/write_sample_apps" "$scratch/apps" 10000 1
mapfile -t all < <(ls "$scratch"/apps/application-*.app)
for count in 1250 2500 5000 10000; do
    /usr/bin/python3 "$repo/bench/make_mbox.py" "$scratch/$count.mbox" "${all[@]:0:$count}"
done
# The 10,000 messages one a file, for munpack.
mkdir "$scratch/split" "$scratch/out"
/usr/bin/python3 - "$scratch/10000.mbox" "$scratch/split" <<'SPLIT'
import mailbox, os, sys
for number, message in enumerate(mailbox.mbox(sys.argv[1]), 1):
    with open(os.path.join(sys.argv[2], f"{number:05d}.eml"), "wb") as f:
        f.write(message.as_bytes())
SPLIT
mapfile -t split < <(ls "$scratch"/split/*.eml)


echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) (on the cores of $(nproc); the goal assumes two free ones)."
echo
echo "Reading an mbox: one message per application, attached in base64;" \
     "$(($(stat -c %s "$scratch/10000.mbox") / 1048576)) MiB at 10,000; medians of $rounds runs:"
echo
echo "| messages | MiB | cat (ms) | GMime alone (ms) | velmoran-read --json (ms) | ratio to cat | GMime alone to cat | ratio to GMime alone (median of the rounds') | µs a message |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
first="" last="" ratio="" floor_ratio="" own="" spread=""
for count in 1250 2500 5000 10000; do
    box="$scratch/$count.mbox"
    once_ms cat "$box" >/dev/null
    once_ms "$build/bench/mime_floor" "$box" >/dev/null
    once_ms "$build/velmoran-read" --json "$box" >/dev/null
    cats=() floors=() reads=() owns=()
    for _ in $(seq "$rounds"); do
        cats+=("$(once_ms cat "$box")")
        floors+=("$(once_ms "$build/bench/mime_floor" "$box")")
        reads+=("$(once_ms "$build/velmoran-read" --json "$box")")
        owns+=("$(awk -v r="${reads[-1]}" -v f="${floors[-1]}" 'BEGIN {printf "%.3f", r / f}')")
    done
    cat_ms=$(median_of "${cats[@]}")
    floor_ms=$(median_of "${floors[@]}")
    read_ms=$(median_of "${reads[@]}")
    per=$(awk -v t="$read_ms" -v n="$count" 'BEGIN {printf "%.1f", t * 1000 / n}')
    ratio=$(awk -v r="$read_ms" -v c="$cat_ms" 'BEGIN {printf "%.1f", r / c}')
    floor_ratio=$(awk -v f="$floor_ms" -v c="$cat_ms" 'BEGIN {printf "%.1f", f / c}')
    own=$(awk -v r="$(median_of "${owns[@]}")" 'BEGIN {printf "%.2f", r}')
    spread="$(printf '%s\n' "${owns[@]}" | sort -g | head -1) to $(printf '%s\n' "${owns[@]}" | sort -g | tail -1)"
    echo "| $count | $(($(stat -c %s "$box") / 1048576)) | $cat_ms | $floor_ms | $read_ms | $ratio x | $floor_ratio x | $own x | $per |"
    [ -n "$first" ] || first=$per
    last=$per
done
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)."
peak=$( { /usr/bin/time -f '%M' "$build/velmoran-read" --json "$scratch/10000.mbox" >/dev/null; } 2>&1 | tail -1)
echo "Peak memory reading the 10,000-message mbox: $((peak / 1024)) MiB."
awk -v ratio="$ratio" -v floor="$floor_ratio" -v own="$own" -v spread="$spread" -v first="$first" -v last="$last" 'BEGIN {
    printf "Goal: within 1.3 x of GMime alone at 10,000 messages: %.2f x (the rounds %s), %s.\n", own, spread, own <= 1.3 ? "met" : "**not met**"
    printf "GMime alone, with nothing of the reader: %.1f x cat; the reader: %.1f x cat (earlier goal: within 3 x of cat, %s).\n",
        floor, ratio, ratio <= 3 ? "met" : "not met"
    printf "Linear growth: %.2f x the time a message at 10,000 as at 1,250 (linear within 1.5 x: %s).\n",
        last / first, last / first <= 1.5 ? "yes" : "**no**"
}'

# Each peer once (the mbox already read into the page cache above), into
# an empty folder of its own, removed after it. Every attachment is kept:
# ripmime's --unique_names numbers a name taken, as munpack does by itself.
echo
echo "What a group might use instead, on the same 10,000 messages, every attachment saved; one run each:"
echo
echo "| program | ms | files written | ratio to velmoran-read --json |"
echo "|---|---:|---:|---:|"
echo "| velmoran-read --json (median above) | $read_ms | 0 | 1.00 x |"
for peer in "munpack, one file a message|munpack -q -C" \
            "ripmime --mailbox --unique_names|ripmime --mailbox --unique_names -q -i $scratch/10000.mbox -d" \
            "Python's mailbox module (save_attachments.py)|/usr/bin/python3 $repo/bench/save_attachments.py $scratch/10000.mbox"; do
    out="$scratch/out"
    rm -rf "$out" && mkdir "$out"
    read -r -a command <<<"${peer#*|}"
    if [ "${command[0]}" = munpack ]; then
        ms=$(once_ms "${command[@]}" "$out" "${split[@]}")
    else
        ms=$(once_ms "${command[@]}" "$out")
    fi
    files=$(find "$out" -type f | wc -l)
    rm -rf "$out"
    echo "| ${peer%|*} | $ms | $files | $(awk -v p="$ms" -v r="$read_ms" 'BEGIN {printf "%.2f", p / r}') x |"
done
