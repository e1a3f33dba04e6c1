/*
 * Rounds a sample rate to whole sixteenths of a semitone and splits them into note, finetune and
 * resulting rate.
 */
#include "tuning.h"

#include <cmath>

namespace tunes {

XmTuning nearestTuning(double rateAtC4)
{
    const double sixteenths = std::round(16.0 * 12.0 * std::log2(rateAtC4 / 8363.0));
    XmTuning t;
    t.relativeNote = static_cast<int>(std::round(sixteenths / 16.0));
    // 26 sixteenths become note 2 and finetune -48.
    t.finetune = 8 * static_cast<int>(sixteenths - 16.0 * t.relativeNote);
    t.rate = 8363.0 * std::pow(2.0, sixteenths / (16.0 * 12.0));
    return t;
}

} // namespace tunes
