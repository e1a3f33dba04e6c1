#pragma once

#include <cstdint>
#include <set>
#include <vector>

// What a tracker musician writes in an XM's pattern data, read back from the
// file: which pitch and volume effects the patterns use.
namespace tunetest {

enum class Gesture { SlideUp, SlideDown, TonePortamento, Vibrato, VolumeSlide };

// Every gesture found in any pattern, in the effect column or the volume
// column. Throws std::runtime_error when the file is not a well-formed XM.
std::set<Gesture> gesturesIn(const std::vector<std::uint8_t>& xm);

} // namespace tunetest
