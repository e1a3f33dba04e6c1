#pragma once

#include "score.h"
#include "xm_module.h"

namespace tunes {

// Turns a parsed score into a complete module: arranged patterns plus
// synthesised instruments.
XmModule buildModule(const Score& score);

} // namespace tunes
