#include "shown_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstdio>

bool ActsOnTerminal(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

std::string ShownText(const QString& text, char16_t keep)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == keep || !ActsOnTerminal(code)) {
            shown += c;
            continue;
        }
        char escaped[8];
        if (code < 0x80)
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(code));
        else
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(code));
        shown += QLatin1StringView(escaped);
    }
    return shown.toStdString();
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
