#pragma once

#include "rendered_sample.h"
#include "score.h"

namespace tunes {

// One-shot drum: a sine whose pitch falls from start to end, plus filtered
// noise in one or more bursts, each with an exponential decay. C-4 plays it
// at its own rate.
RenderedSample renderHit(const HitSource& hit, unsigned seed);

} // namespace tunes
