#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run_progress.h"

// A run's notes and failures on stderr, one line each; the output is
// flushed before each, so that both keep their order on one terminal.
class RunNotes {
public:
    // `progress`, when given, is erased before each note.
    // Held notes are said after every `batch` applications that have any,
    // so that what is held stays bounded however large the mailbox.
    RunNotes(std::FILE* out, std::FILE* err, RunProgress* progress = nullptr,
             std::size_t batch = 10000)
        : out_(out), err_(err), progress_(progress), batch_(batch)
    {
    }

    void note(const std::string& line);
    // A note that makes the run's exit status 1.
    void fail(const std::string& line);
    bool failed() const { return failed_; }
    // Writes out what the output holds so far.
    void flushOutput() { std::fflush(out_); }

    // Notes on how an application was read (shown text each), held until
    // sayHeld (or the batch is full): a note that applies to several is said
    // once, with their count and sources; the others one line per
    // application as they came.
    void hold(const std::string& source, const std::vector<std::string>& notes);
    void sayHeld();

private:
    std::FILE* out_;
    std::FILE* err_;
    RunProgress* progress_;
    std::size_t batch_;
    bool failed_ = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> held_;
    std::map<std::string, std::vector<std::string>> sources_; // by note
};
