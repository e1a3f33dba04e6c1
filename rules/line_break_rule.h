#pragma once

#include <QStringView>

// The characters a text field starts a new line at: line feed, carriage
// return, and Unicode's line and paragraph separators.
constexpr bool IsLineBreak(char16_t character)
{
    return character == u'\n' || character == u'\r' || character == u'\u2028' ||
           character == u'\u2029';
}

// Everything before the first line break.
inline QStringView BeforeFirstLineBreak(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsLineBreak(text[i].unicode()))
            return text.first(i);
    return text;
}
