#pragma once

#include "rendered_sample.h"
#include "score.h"

namespace tunes {

// Additive synthesis of a looped tone, tuned so that each note name sounds at
// concert pitch (A-4 = 440 Hz). Harmonics that would pass about 18 kHz at
// `highestNote` are left out, so high notes do not alias.
RenderedSample renderTone(const ToneSource& tone, int highestNote, unsigned seed);

} // namespace tunes
