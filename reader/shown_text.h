#pragma once

#include <QString>

#include <string>
#include <string_view>

// What reaches a terminal: nothing an applicant, a sender or a file name
// controls may act on it as a control.

// Whether a character would act on a terminal or on a tool's idea of lines:
// C0, DEL, C1, the bidirectional controls, zero-width characters, the line
// and paragraph separators and the byte order mark.
bool ActsOnTerminal(char32_t c);

// The text with each such character shown as \xHH (below U+0080) or \uHHHH;
// `keep` is one character left as it is (a line end a format lays out).
std::string ShownText(const QString& text, char16_t keep = 0);

// A file's name as bytes, made text: UTF-8 where it is UTF-8, each other
// byte as \xHH, so that two names that differ in a byte stay different.
QString NameText(std::string_view bytes);

// A name for stderr or a terminal: NameText, then ShownText.
std::string ShownName(std::string_view bytes);
