#include "shown_text.h"

#include <QByteArrayView>

#include <cstdio>

#include "text_lines.h"

namespace {

void AppendShown(std::string& shown, QStringView text, char16_t keep, bool backslash)
{
    AppendEscaped(
        shown, text,
        [keep, backslash](char16_t c) {
            return (keep == 0 || c != keep) && ((backslash && c == u'\\') || ActsOnTerminal(c));
        },
        [](std::string& out, char16_t c) {
            char escaped[8];
            if (c < 0x80)
                std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            else
                std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
        });
}

void AppendByte(std::string& out, char byte)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(static_cast<unsigned char>(byte)));
    out += escaped;
}

} // namespace

std::string ShownText(const QString& text)
{
    std::string shown;
    shown.reserve(std::size_t(text.size()));
    AppendShown(shown, text, 0, true);
    return shown;
}

std::string CellText(const QString& text, char16_t keep)
{
    std::string shown;
    shown.reserve(std::size_t(text.size()));
    AppendShown(shown, text, keep, false);
    return shown;
}

QString NameText(std::string_view bytes)
{
    QByteArrayView rest(bytes.data(), qsizetype(bytes.size()));
    QString text;
    // Each well-formed piece as it is, then the one byte that ends it escaped.
    for (qsizetype bad = FirstInvalidUtf8(rest); bad >= 0; bad = FirstInvalidUtf8(rest)) {
        text += QString::fromUtf8(rest.first(bad));
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X",
                      unsigned(static_cast<unsigned char>(rest[bad])));
        text += QLatin1StringView(escaped);
        rest = rest.sliced(bad + 1);
    }
    return text + QString::fromUtf8(rest);
}

std::string ShownName(std::string_view bytes)
{
    // From the bytes, not from NameText: a byte that is not UTF-8 and a
    // backslash of the name's own are escaped alike, so never confused.
    QByteArrayView rest(bytes.data(), qsizetype(bytes.size()));
    std::string shown;
    for (qsizetype bad = FirstInvalidUtf8(rest); bad >= 0; bad = FirstInvalidUtf8(rest)) {
        AppendShown(shown, QString::fromUtf8(rest.first(bad)), 0, true);
        AppendByte(shown, rest[bad]);
        rest = rest.sliced(bad + 1);
    }
    AppendShown(shown, QString::fromUtf8(rest), 0, true);
    return shown;
}
