#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

#include "terminal_text.h"

// What reaches a terminal: nothing an applicant, a sender or a file name
// controls may act on it as a control.

// Appends text as UTF-8, each character `escapes(c)` picks written by
// `escape(out, c)` instead. The text between picks is converted in one go;
// a pick is never half of a surrogate pair, so no pair is split.
template <typename Escapes, typename Escape>
void AppendEscaped(std::string& out, QStringView text, const Escapes& escapes, const Escape& escape)
{
    const auto appendRun = [&out](QStringView run) {
        if (run.isEmpty())
            return;
        const QByteArray utf8 = run.toUtf8();
        out.append(utf8.constData(), std::size_t(utf8.size()));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!escapes(c))
            continue;
        appendRun(text.sliced(start, i - start));
        escape(out, c);
        start = i + 1;
    }
    appendRun(text.sliced(start));
}

// The text for a terminal, as TerminalText shows its UTF-8: each character
// that acts on one as \xHH for each of its bytes, the backslash as \x5C, so
// that no text passes for another's escape.
std::string ShownText(const QString& text);

// The text for a spreadsheet's cell: each such character but `keep` (a line
// end the cell holds, 0 for none) shown as ShownText shows it; the backslash
// kept, as a person reads the cell, not a terminal.
std::string CellText(const QString& text, char16_t keep);

// A file's name as bytes, made text: UTF-8 where it is UTF-8, each other
// byte and the backslash as \xHH, so that two names that differ in a byte
// stay different, and a name that spells an escape is not taken for one.
QString NameText(std::string_view bytes);

// A name for stderr or a terminal: as ShownText shows it, each byte that is
// not UTF-8 as \xHH.
std::string ShownName(std::string_view bytes);
