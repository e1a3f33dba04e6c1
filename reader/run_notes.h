#pragma once

#include <cstdio>
#include <string>

// A run's notes and failures on stderr, one line each; the output is
// flushed before each, so that both keep their order on one terminal.
class RunNotes {
public:
    RunNotes(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    void note(const std::string& line);
    // A note that makes the run's exit status 1.
    void fail(const std::string& line);
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    std::FILE* err_;
    bool failed_ = false;
};
