#pragma once

#include "score.h"
#include "xm_module.h"

#include <vector>

namespace tunes {

struct Arrangement {
    std::vector<XmPattern> patterns; // in the order the score defines them
    std::vector<int> order;
    std::vector<int> highestNote; // per instrument (index = number - 1), 0 = never played
};

// Checks the score's cross references and lays its tracks out as XM patterns.
// Throws ScoreError on a dangling name, a channel that does not fill its
// pattern, a note transposed out of range and the like.
Arrangement arrange(const Score& score);

} // namespace tunes
