#pragma once

#include "score.h"
#include "xm_module.h"

namespace tunes {

// Synthesises an instrument's sound and stores it as an XM instrument:
// normalised to its level, quantised to 8 or 16 bits, tuned by relative
// note and finetune.
XmInstrument makeInstrument(const InstrumentDef& def, int highestNote);

} // namespace tunes
