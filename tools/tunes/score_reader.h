#pragma once

#include "score.h"

#include <string>

namespace tunes {

// Parses a score file's text. Throws ScoreError naming the offending line.
Score readScore(const std::string& text);

} // namespace tunes
