#pragma once

#include <cstdint>
#include <ctime>

// Monotonic nanoseconds: the one clock every mark of a launch is read on.
inline std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
