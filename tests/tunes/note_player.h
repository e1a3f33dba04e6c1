#pragma once

#include "xm_song.h"

#include <set>
#include <vector>

// Plays an XM's pattern data the way a tracker does, tick by tick, but only
// for what harmony needs: which pitches each channel sounds on each row,
// with arpeggios, slides, tone portamento, volume slides, envelopes and
// key-off fades applied. Drum hits (unlooped samples) have no pitch and are
// left out; so are notes faded below a tenth of full volume.
namespace tunetest {

struct PlayedRow {
    int orderIndex = 0;
    int row = 0;
    std::vector<std::set<int>> pitches; // per channel, XM note numbers
    std::vector<bool> chord;            // per channel: an arpeggio sounds a chord
    std::vector<bool> glideCutShort;    // per channel: a tone portamento stopped
                                        // short of its note, which now sits between
};

// One pass from the first order to the last, then the loop from the restart
// position to the end again, with every channel's state kept across the seam.
std::vector<PlayedRow> playPassAndLoop(const Song& song);

} // namespace tunetest
