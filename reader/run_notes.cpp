/*
 * Writes notes to the error stream, folding those that several applications share into one line.
 * hold() keeps each source with its notes and, by text, the sources that gave it. sayHeld() writes
 * from both through note() and empties both, so a count covers one batch, not the run.
 */
#include "run_notes.h"

#include <utility>

void RunNotes::note(const std::string& line)
{
    std::fflush(out_);
    if (progress_)
        progress_->clear();
    std::fputs((line + '\n').c_str(), err_);
}

void RunNotes::fail(const std::string& line)
{
    note(line);
    failed_ = true;
}

void RunNotes::hold(const std::string& source, const std::vector<std::string>& notes)
{
    held_.emplace_back(source, notes);
    for (const std::string& text : notes)
        sources_[text].push_back(source);
    if (held_.size() >= batch_)
        sayHeld();
}

void RunNotes::sayHeld()
{
    // With 12 sources the line says 12, names the first ten and ends in "; ...".
    constexpr std::size_t Named = 10;
    std::map<std::string, bool> said;
    for (const auto& [source, notes] : held_) {
        std::string own;
        for (const std::string& text : notes) {
            const std::vector<std::string>& sources = sources_.at(text);
            if (sources.size() == 1) {
                own += (own.empty() ? "" : "; ") + text;
                continue;
            }
            // exchange() gives the earlier value: false at the first source, which writes the
            // line, true at later ones.
            if (std::exchange(said[text], true))
                continue;
            std::string line = text + " (" + std::to_string(sources.size()) + " applications): ";
            for (std::size_t i = 0; i < sources.size() && i < Named; ++i)
                line += (i == 0 ? "" : "; ") + sources.at(i);
            if (sources.size() > Named)
                line += "; ...";
            note(line);
        }
        if (!own.empty())
            note(source + ": " + own);
    }
    held_.clear();
    sources_.clear();
}
