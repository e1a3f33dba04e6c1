# Sourced by the benchmark scripts, which set rounds.
# median_ms COMMAND...: the median wall time of the command in milliseconds,
# over $rounds runs after one warm-up.
median_ms() {
    local times=() start end
    "$@" >/dev/null 2>&1 || true
    for _ in $(seq "$rounds"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {printf "%.1f", t[int((NR + 1) / 2)] / 1000}'
}
