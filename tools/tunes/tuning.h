#pragma once

namespace tunes {

// How an XM sample is pitched: C-4 plays it at `rate` frames per second.
struct XmTuning {
    int relativeNote = 0;
    int finetune = 0;
    double rate = 8363.0;
};

// The tuning nearest to `rateAtC4`. Finetune moves in 1/16 semitone steps
// (multiples of 8): players honour those exactly, finer ones are rounded.
XmTuning nearestTuning(double rateAtC4);

} // namespace tunes
