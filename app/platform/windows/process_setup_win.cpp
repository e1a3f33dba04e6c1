#include "process_setup.h"

// A Windows program has no signals for a closed pipe or a file-size limit,
// no process limits that would stop it half-way, one heap that hands large
// blocks back by itself, and no session bus: every step is empty.

void IgnoreWriteSignals()
{
}

std::optional<std::string> StartShortfall()
{
    return std::nullopt;
}

std::optional<unsigned long long> AddressSpaceLimitMiB()
{
    return std::nullopt;
}

void ReturnFreedMemory()
{
}

ScopedChange GuardAccessibilityBus()
{
    return {};
}
