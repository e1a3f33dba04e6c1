#pragma once

#include <vector>

// Plain measurements of a rendered stereo mix (L,R,L,R ... floats).
namespace tunetest {

// Pearson correlation of the left and right channels: 1 = mono, 0 = unrelated.
double channelCorrelation(const std::vector<float>& interleaved);

// Share (0..1) of the mix's energy, both channels, below `hz`, at sample `rate`.
double energyShareBelow(const std::vector<float>& interleaved, double hz, int rate);

// Largest absolute sample, in dB relative to full scale.
double peakDbfs(const std::vector<float>& interleaved);

} // namespace tunetest
