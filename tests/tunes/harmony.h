#pragma once

#include "note_player.h"

#include <vector>

// Wrong notes: two parts a minor second apart (or a minor ninth, or wider by
// octaves) that sound together for a beat or more. A line's short notes (half
// a beat or less: passing and neighbour tones) may rub on their way and are
// not counted; a chord stab (an arpeggio) is counted however short, as it
// states the harmony of its beat.
namespace tunetest {

struct Clash {
    int orderIndex = 0;
    int beat = 0;                   // where the rub begins, in its pattern, from 0
    int channelA = 0, channelB = 0; // 1-based, as a tracker shows them
    int pitchA = 0, pitchB = 0;     // XM note numbers
};

// `partOf[c]` names the part channel c (0-based) plays; channels of one part
// (a line and its echo) are not compared with each other.
std::vector<Clash> clashesIn(const std::vector<PlayedRow>& rows, const std::vector<int>& partOf,
                             int rowsPerBeat);

// The most bars in a row, counted from bar lines, in which `channel` (0-based)
// sounds somewhere: a bar in which it sounds nothing at all is a rest.
int mostBarsWithoutARest(const std::vector<PlayedRow>& rows, int channel, int rowsPerBar);

} // namespace tunetest
