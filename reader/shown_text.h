#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// What reaches a terminal: nothing an applicant, a sender or a file name
// controls may act on it as a control.

// Whether a character would act on a terminal or on a tool's idea of lines:
// C0, DEL, C1, the bidirectional controls, zero-width characters, the line
// and paragraph separators and the byte order mark.
inline bool ActsOnTerminal(char32_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return false; // most of any text: checked first
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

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

// The text with each such character shown as \xHH (below U+0080) or \uHHHH;
// `keep` is one character left as it is (a line end a format lays out), 0
// for none.
std::string ShownText(const QString& text, char16_t keep = 0);

// A file's name as bytes, made text: UTF-8 where it is UTF-8, each other
// byte as \xHH, so that two names that differ in a byte stay different.
QString NameText(std::string_view bytes);

// A name for stderr or a terminal: NameText, then ShownText.
std::string ShownName(std::string_view bytes);
