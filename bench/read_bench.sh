#!/usr/bin/env bash
# velmoran-read on 10,000 applications written by the program's own writer,
# next to cat of the same files (the floor: reading the bytes), and on the
# first 1,250, 2,500 and 5,000 of them to see the time grow with the count.
# Medians of BENCH_READ_ROUNDS (5) runs after one warm-up, output to /dev/null.
# Usage: read_bench.sh BUILD_DIR
set -euo pipefail
# shellcheck source=median_ms.sh
. "$(dirname "${BASH_SOURCE[0]}")/median_ms.sh"

build=$(realpath "$1")
rounds=${BENCH_READ_ROUNDS:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$build/tests/write_sample_apps" "$scratch" 10000 1
cd "$scratch"
mapfile -t all < <(ls application-*.app)


bytes=$(cat "${all[@]}" | wc -c)
echo "Reading application files: ${#all[@]} files of $((bytes / ${#all[@]})) bytes on average" \
     "($((bytes / 1048576)) MiB), medians of $rounds runs:"
echo
echo "| files | cat (ms) | velmoran-read --json (ms) | ratio to cat | µs a file |"
echo "|---:|---:|---:|---:|---:|"
first_per_file=""
last_per_file=""
last_ratio=""
for count in 1250 2500 5000 10000; do
    files=("${all[@]:0:$count}")
    cat_ms=$(median_ms cat "${files[@]}")
    read_ms=$(median_ms "$build/velmoran-read" --json "${files[@]}")
    per_file=$(awk -v t="$read_ms" -v n="$count" 'BEGIN {printf "%.1f", t * 1000 / n}')
    last_ratio=$(awk -v r="$read_ms" -v c="$cat_ms" 'BEGIN {printf "%.2f", r / c}')
    echo "| $count | $cat_ms | $read_ms | $last_ratio x | $per_file |"
    [ -n "$first_per_file" ] || first_per_file=$per_file
    last_per_file=$per_file
done
echo
for format in "" --csv; do
    ms=$(median_ms "$build/velmoran-read" $format "${all[@]}")
    echo "velmoran-read ${format:-(plain text)} on all ${#all[@]} files: $ms ms"
done
echo "velmoran-read --json on the directory: $(median_ms "$build/velmoran-read" --json .) ms"
echo
awk -v ratio="$last_ratio" -v first="$first_per_file" -v last="$last_per_file" 'BEGIN {
    growth = last / first
    printf "Goal: within 3 x of cat at 10,000 files: %.2f x, %s.\n", ratio, ratio <= 3 ? "met" : "**not met**"
    printf "Linear growth: %.2f x the time a file at 10,000 files as at 1,250 (linear within 1.5 x: %s).\n",
        growth, growth <= 1.5 ? "yes" : "**no**"
}'
