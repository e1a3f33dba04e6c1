#pragma once

#include <cstdint>
#include <sys/types.h>

// What a running process has used so far, summed over its live threads:
// time on a CPU and voluntary context switches (each one a sleep, so each
// one a wake-up later).
struct ProcUsage {
    std::int64_t cpuNs = 0;
    std::int64_t wakeups = 0;
    int threads = 0;
};

ProcUsage ReadProcUsage(pid_t pid);
