#pragma once

#include <string>
#include <string_view>

// Text meant for a terminal, by one rule for everything this project
// prints there: the reader's output and notes, the program's line on
// standard output and the notice's paths. Nothing an applicant, a sender or
// a file name controls may act on a terminal, and two different texts may
// never look alike.

// Whether a character would act on a terminal or on a tool's idea of lines:
// C0, DEL, C1, the bidirectional controls, zero-width characters, the line
// and paragraph separators and the byte order mark.
inline bool ActsOnTerminal(char32_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return false; // most of any text: checked first
    if (c >= 0xA0 && c < 0x061C)
        return false; // Latin-1's letters and the scripts after them
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

// `bytes` as a terminal may show them: each character that acts on one, each
// byte that is not UTF-8 and the backslash itself written as \xHH (upper
// case) for each of its bytes, the rest as it is; so `printf '%b'` gives the
// bytes back. `keep`: one character left as it is (a line end a format lays
// out), 0 for none. `backslash` false leaves the backslash as it is, for a
// spreadsheet's cell, which a person reads and no terminal.
std::string TerminalText(std::string_view bytes, char32_t keep = 0, bool backslash = true);
