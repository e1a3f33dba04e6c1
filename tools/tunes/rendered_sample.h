#pragma once

#include <cstddef>
#include <vector>

namespace tunes {

// Synthesised sound before it is scaled and stored.
struct RenderedSample {
    std::vector<double> frames;
    std::size_t loopStart = 0;
    std::size_t loopLength = 0; // 0 = one-shot
    double rateAtC4 = 8363.0;   // frames per second at which C-4 must play it
};

} // namespace tunes
