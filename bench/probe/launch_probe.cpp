// Launches a program and measures what a user notices of it: how long until
// its window is mapped and first painted (read on the X connection, from just
// before the fork), its CPU time and wake-ups per second while it sits idle,
// and its peak resident memory (from wait4 once it has been stopped).
//
// Usage: launch_probe [--window] [--settle S] [--idle S] [--then CMD]
//                     [--output FILE] -- PROGRAM [ARGS...]
// Prints one line of key=value figures; a figure not measured is "-".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "clock.h"
#include "proc_usage.h"
#include "x_watch.h"

namespace {

struct Options {
    bool window = false;
    double settleS = 2.0; // lets the start-up work finish before the idle window
    double idleS = 10.0;
    // A shell command run after the idle window, while the program still runs:
    // a fork and exec just before the window would disturb what it measures.
    std::string then;
    std::string output = "/dev/null";
    char** program = nullptr;
};

[[noreturn]] void Usage()
{
    std::fputs("usage: launch_probe [--window] [--settle S] [--idle S] [--then CMD] "
               "[--output FILE] -- PROGRAM [ARGS...]\n",
               stderr);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (option == "--window") {
            options.window = true;
            continue;
        }
        if (i + 1 >= argc)
            Usage();
        const char* value = argv[++i];
        if (option == "--settle")
            options.settleS = std::atof(value);
        else if (option == "--idle")
            options.idleS = std::atof(value);
        else if (option == "--then")
            options.then = value;
        else if (option == "--output")
            options.output = value;
        else
            Usage();
    }
    if (i + 1 >= argc)
        Usage();
    options.program = argv + i + 1;
    return options;
}

pid_t Launch(const Options& options)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
    }
    execvp(options.program[0], options.program);
    std::perror(options.program[0]);
    _exit(127);
}

void SleepS(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool StillRunning(pid_t pid)
{
    siginfo_t info{}; // WNOWAIT: leaves the child for wait4 to reap
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// SIGTERM, then SIGKILL if it lingers; returns the peak RSS in KiB.
long Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    rusage usage{};
    int status = 0;
    const std::int64_t deadline = NowNs() + 10'000'000'000;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (NowNs() > deadline)
            kill(pid, SIGKILL);
        SleepS(0.01);
    }
    return usage.ru_maxrss;
}

std::string Ms(std::int64_t from, std::int64_t to)
{
    if (to == 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(to - from) / 1e6);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    std::optional<XWatch> watch;
    try {
        if (options.window)
            watch.emplace();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "launch_probe: %s\n", failure.what());
        return 2;
    }

    const std::int64_t start = NowNs();
    const pid_t pid = Launch(options);
    XWatch::Marks marks;
    if (watch)
        marks = watch->wait(start + 30'000'000'000);

    SleepS(options.settleS);
    const ProcUsage before = ReadProcUsage(pid);
    const std::int64_t from = NowNs();
    SleepS(options.idleS);
    const ProcUsage after = ReadProcUsage(pid);
    const double seconds = double(NowNs() - from) / 1e9;
    const bool alive = StillRunning(pid);
    if (!options.then.empty() && std::system(options.then.c_str()) != 0)
        std::fprintf(stderr, "launch_probe: '%s' failed\n", options.then.c_str());
    const long rssKb = Stop(pid);

    if (!alive || before.threads == 0) {
        std::fprintf(stderr, "launch_probe: %s ended before it was measured\n", options.program[0]);
        return 1;
    }
    std::printf(
        "map_ms=%s paint_ms=%s rss_kb=%ld cpu_ms_per_s=%.3f wakeups_per_s=%.2f threads=%d\n",
        Ms(start, marks.mapped).c_str(), Ms(start, marks.painted).c_str(), rssKb,
        double(after.cpuNs - before.cpuNs) / 1e6 / seconds,
        double(after.wakeups - before.wakeups) / seconds, after.threads);
    return 0;
}
