#pragma once

#include <vector>

// Integrated loudness of a 48 kHz stereo signal the way ITU-R BS.1770-4
// measures it: K-weighting, 400 ms blocks every 100 ms, an absolute gate at
// -70 LUFS and a relative gate 10 LU below the loudness of the blocks above it.
namespace tunetest {

// `interleaved` holds L,R,L,R ... at 48 kHz. Returns LUFS, or -inf when silent.
double integratedLoudness(const std::vector<float>& interleaved);

// Loudness range as EBU Tech 3342 measures it: the spread, in LU, between the
// 10th and 95th percentiles of the 3 s short-term loudness taken every 100 ms,
// after an absolute gate at -70 LUFS and a relative one 20 LU under their mean.
double loudnessRange(const std::vector<float>& interleaved);

} // namespace tunetest
