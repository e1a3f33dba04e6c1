# Sourced by the benchmark scripts, which set rounds.
# median_ms COMMAND...: the median wall time of the command in milliseconds,
# over $rounds runs after one warm-up.
median_ms() {
    local times=()
    "$@" >/dev/null 2>&1 || true
    for _ in $(seq "$rounds"); do
        times+=("$(once_ms "$@")")
    done
    median_of "${times[@]}"
}

# once_ms COMMAND...: the wall time of one run in milliseconds.
once_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    awk -v t=$(((end - start) / 1000)) 'BEGIN {printf "%.1f", t / 1000}'
}

# median_of NUMBER...: their median (the lower middle one of an even count).
median_of() {
    printf '%s\n' "$@" | sort -g | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'
}
