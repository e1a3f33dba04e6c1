#pragma once

#include <optional>
#include <string>

// The start-up limits' rules on values, apart from how a platform reads and
// sets the limits, so that each edge can be tried.

// A limit as the system gives it; nothing when unlimited.
using Limit = std::optional<unsigned long long>;

// Measured: a whole run to finish holds 14 descriptors at its busiest with
// no sound server or bus; a desktop's sound server, bus and input method
// add a few each.
inline constexpr unsigned long long NeededFreeFiles = 32;

// Measured: a whole run to finish, music included, works from 140 MiB of
// address space and hangs at 120 MiB in a thread the toolkit cannot start;
// the floor leaves room for a desktop's fonts, themes and sound server.
inline constexpr unsigned long long NeededAddressSpace = 256ULL << 20;

// What to do about the open-file limit with `open` descriptors open already.
struct OpenFilesStep {
    bool enough = false;   // nothing to do
    Limit raiseSoftTo;     // else the soft limit to set, where the hard one allows it
    std::string shortfall; // what to say when the soft limit cannot be raised
};
OpenFilesStep OpenFilesStepFor(Limit soft, Limit hard, unsigned long long open);

// Why the address space is too small to start in; nothing when it is not.
std::optional<std::string> AddressSpaceShortfallOf(Limit limit);
