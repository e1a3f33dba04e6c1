#pragma once

#include <stdexcept>
#include <string>

namespace tunes {

// A mistake in a score, reported with the line it is on.
class ScoreError : public std::runtime_error {
public:
    ScoreError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line)
    {
    }
    int line() const { return line_; }

private:
    int line_;
};

} // namespace tunes
