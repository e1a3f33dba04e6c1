#include "shown_text.h"

#include <QByteArrayView>

#include <cstdio>

#include "terminal_text.h"
#include "text_lines.h"

std::string ShownText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return TerminalText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::string CellText(const QString& text, char16_t keep)
{
    const QByteArray utf8 = text.toUtf8();
    return TerminalText(std::string_view(utf8.constData(), std::size_t(utf8.size())), keep, false);
}

QString NameText(std::string_view bytes)
{
    QByteArrayView rest(bytes.data(), qsizetype(bytes.size()));
    QString text;
    // A well-formed piece as it is but its backslashes, which are escaped
    // like a byte that is not UTF-8: a name that spells \xFF and one that
    // holds the byte stay apart.
    const auto piece = [&text](QByteArrayView utf8) {
        text += QString::fromUtf8(utf8).replace(u'\\', QStringLiteral("\\x5C"));
    };
    for (qsizetype bad = FirstInvalidUtf8(rest); bad >= 0; bad = FirstInvalidUtf8(rest)) {
        piece(rest.first(bad));
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X",
                      unsigned(static_cast<unsigned char>(rest[bad])));
        text += QLatin1StringView(escaped);
        rest = rest.sliced(bad + 1);
    }
    piece(rest);
    return text;
}

std::string ShownName(std::string_view bytes)
{
    // From the bytes, not from NameText: a byte that is not UTF-8 and a
    // backslash of the name's own are escaped alike, so never confused.
    return TerminalText(bytes);
}
