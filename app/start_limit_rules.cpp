#include "start_limit_rules.h"

OpenFilesStep OpenFilesStepFor(Limit soft, Limit hard, unsigned long long open)
{
    OpenFilesStep step;
    const unsigned long long wanted = open + NeededFreeFiles;
    if (!soft || *soft >= wanted) {
        step.enough = true;
        return step;
    }
    // As far as needed, not to the hard limit: a library that still uses
    // select() fails on a descriptor past 1023.
    if (!hard || *hard >= wanted)
        step.raiseSoftTo = wanted;
    step.shortfall = "the open-file limit is " + std::to_string(*soft) + " with " +
                     std::to_string(open) + " files open already, and the program needs " +
                     std::to_string(NeededFreeFiles) + " free";
    return step;
}

std::optional<std::string> AddressSpaceShortfallOf(Limit limit)
{
    if (!limit || *limit >= NeededAddressSpace)
        return std::nullopt;
    return "the address space is limited to " + std::to_string(*limit >> 20) +
           " MiB, and the program needs " + std::to_string(NeededAddressSpace >> 20) + " MiB";
}
