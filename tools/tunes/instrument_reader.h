#pragma once

#include "score.h"
#include "word_reader.h"

#include <vector>

namespace tunes {

// Reads the lines between "instrument N name" and "end".
InstrumentDef readInstrument(const TextLine& head, const std::vector<TextLine>& body);

} // namespace tunes
