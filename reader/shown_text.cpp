#include "shown_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstdio>

std::string ShownText(const QString& text, char16_t keep)
{
    std::string shown;
    shown.reserve(std::size_t(text.size()));
    AppendEscaped(
        shown, text, [keep](char16_t c) { return (keep == 0 || c != keep) && ActsOnTerminal(c); },
        [](std::string& out, char16_t c) {
            char escaped[8];
            if (c < 0x80)
                std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            else
                std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
        });
    return shown;
}

QString NameText(std::string_view bytes)
{
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (view.isValidUtf8())
        return QString::fromUtf8(view);
    QString text;
    qsizetype i = 0;
    while (i < view.size()) {
        // The longest well-formed piece from here, then one byte escaped.
        qsizetype end = i;
        qsizetype good = i;
        while (end < view.size()) {
            const auto lead = static_cast<unsigned char>(view[end]);
            const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (end + length > view.size() || !view.sliced(end, length).isValidUtf8())
                break;
            end += length;
            good = end;
        }
        text += QString::fromUtf8(view.sliced(i, good - i));
        if (good < view.size()) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X",
                          unsigned(static_cast<unsigned char>(view[good])));
            text += QLatin1StringView(escaped);
            ++good;
        }
        i = good;
    }
    return text;
}

std::string ShownName(std::string_view bytes)
{
    return ShownText(NameText(bytes));
}
