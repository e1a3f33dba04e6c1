#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The layout of velmoran.app as the reader expects it, written out here on
// its own rather than taken from the writer: reading what the writer wrote
// is how a slip on either side shows.

inline constexpr int AnswerCount = 10;
inline constexpr int BoxWidth = 78;
inline constexpr int HeaderLineCount = 69;  // banner, heading box, questions, free-text caption
inline constexpr int ClosingLineCount = 12; // the wide blank and the closing box
inline constexpr int ShortestFileLineCount = HeaderLineCount + ClosingLineCount;

// What a fixed line of the file must be, and how to name it in a message.
struct ExpectedLine {
    enum class Kind {
        Exact,   // this text
        Art,     // a banner line: BoxWidth characters of the banner's own
        Answer,  // AnswerPrefix and an answer
        Address, // the closing box's address line
    };
    Kind kind;
    QString text;        // Exact only
    QString description; // "what was expected"
};

// Lines 1 to HeaderLineCount, in order.
const std::array<ExpectedLine, HeaderLineCount>& HeaderLines();
// The caption of question 1 to 11 as the file has it.
QString CaptionLine(int question);
// The last ClosingLineCount lines, in order.
const std::array<ExpectedLine, ClosingLineCount>& ClosingLines();

inline constexpr QStringView AnswerPrefix = u"     - ";
inline constexpr QStringView ContinuationPrefix = u"       ";
inline constexpr QStringView AddressStart = u" |  E-Mail this application file to ";
inline constexpr QStringView ArtCharacters = u"_|:.\\/ ";

// The address line as the writer lays it out: padded to close the box at the
// last column, or, for an address too long for that, one space before the bar.
QString AddressLine(QStringView address);
