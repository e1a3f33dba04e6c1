/*
 * Readies the process for running on a desktop session: failed writes turn into error codes,
 * limits are checked, the heap is tuned and a hung session bus is kept away from the accessibility
 * bridge. StartShortfall gives the first reason found not to start. GuardAccessibilityBus changes
 * the environment and returns the undo with it.
 */
#include "process_setup.h"

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "session_bus_probe.h"
#include "start_limits.h"

namespace {

constexpr const char* AccessibilityBusVariable = "AT_SPI_BUS_ADDRESS";

} // namespace

void IgnoreWriteSignals()
{
    // With the signal ignored, a write to a closed pipe fails with EPIPE, and one past the
    // file-size limit with EFBIG, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<std::string> StartShortfall()
{
    if (std::optional<std::string> shortfall = OpenFilesShortfall())
        return shortfall;
    if (std::optional<std::string> shortfall = AddressSpaceShortfall())
        return shortfall;
    // One heap for every thread, and large blocks handed back when freed: the
    // music's threads then reuse what the start-up freed (some 300 KB).
    mallopt(M_ARENA_MAX, 1);
    // Setting the threshold also stops glibc from raising it by itself as large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // This comes last because it starts threads, and the arena limit has to be in place before
    // they allocate.
    return ThreadsShortfall();
}

std::optional<unsigned long long> AddressSpaceLimitMiB()
{
    // Unlimited and unreadable both give nothing; otherwise bytes are rounded down to MiB, so
    // 1610612736 gives 1536.
    if (rlimit limit{}; ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<unsigned long long>(limit.rlim_cur >> 20);
    return std::nullopt;
}

void ReturnFreedMemory()
{
    malloc_trim(0);
}

ScopedChange GuardAccessibilityBus()
{
    // An unreachable bus needs no guard, since connecting to it fails at once.
    if (ProbeSessionBus(std::chrono::seconds(1)) != SessionBusState::Silent)
        return {};
    std::fprintf(stderr, "velmoran: the session bus does not answer: going on without "
                         "screen reader support\n");
    // The old value is copied before setenv, which may invalidate the pointer from getenv; an
    // unset variable stays distinct from an empty one, so the undo can remove it again.
    const char* previous = std::getenv(AccessibilityBusVariable);
    std::optional<std::string> earlier;
    if (previous != nullptr)
        earlier = previous;
    ::setenv(AccessibilityBusVariable, "unix:path=/dev/null", 1);
    return ScopedChange([earlier] {
        if (earlier)
            ::setenv(AccessibilityBusVariable, earlier->c_str(), 1);
        else
            ::unsetenv(AccessibilityBusVariable);
    });
}
