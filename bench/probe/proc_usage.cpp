/*
 * Sums CPU time and voluntary switches over a process's threads, read from /proc. The totals cover
 * only threads alive at the call, so a difference of two calls loses what an ended thread had
 * used.
 */
#include "proc_usage.h"

#include <filesystem>
#include <fstream>
#include <string>

ProcUsage ReadProcUsage(pid_t pid)
{
    ProcUsage usage;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        // schedstat: nanoseconds on a CPU, finer than the clock ticks in stat.
        std::ifstream schedstat(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (!(schedstat >> ns))
            continue; // the thread ended meanwhile
        std::ifstream status(task.path() / "status");
        std::string line;
        std::int64_t switches = 0;
        // Matching at position 0 keeps out the nonvoluntary_ctxt_switches line, which contains the
        // same words.
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches = std::stoll(line.substr(line.find(':') + 1));
        usage.cpuNs += ns;
        usage.wakeups += switches;
        ++usage.threads;
    }
    return usage;
}
