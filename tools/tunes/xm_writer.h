#pragma once

#include "xm_module.h"

#include <cstdint>
#include <vector>

namespace tunes {

// Serialises a module as XM 1.04 with a linear frequency table.
// Throws std::invalid_argument if the module breaks a limit of the format.
std::vector<std::uint8_t> writeXm(const XmModule& module);

} // namespace tunes
