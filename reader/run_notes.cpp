#include "run_notes.h"

void RunNotes::note(const std::string& line)
{
    std::fflush(out_);
    std::fputs((line + '\n').c_str(), err_);
}

void RunNotes::fail(const std::string& line)
{
    note(line);
    failed_ = true;
}
