#include "printable_path.h"

#include <QStringDecoder>

namespace {

void AppendEscaped(QByteArray& out, unsigned char byte)
{
    static constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xf];
}

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
qsizetype Utf8Length(const QByteArray& text, qsizetype at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    const qsizetype length = byte < 0x80                   ? 1
                             : byte >= 0xc2 && byte < 0xe0 ? 2
                             : byte >= 0xe0 && byte < 0xf0 ? 3
                             : byte >= 0xf0 && byte < 0xf5 ? 4
                                                           : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(text.mid(at, length));
    return decoder.hasError() || decoded.contains(QChar::ReplacementCharacter) ? 0 : length;
}

bool IsControl(const QByteArray& text, qsizetype at, qsizetype length)
{
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return first < 0x20 || first == 0x7f;
    // C1 controls, U+0080 to U+009F, are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
    return length == 2 && first == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
}

QByteArray Printable(const QByteArray& path, bool escapeBackslash)
{
    QByteArray out;
    for (qsizetype at = 0; at < path.size();) {
        const qsizetype length = Utf8Length(path, at);
        if (length == 0 || IsControl(path, at, length) || (escapeBackslash && path[at] == '\\')) {
            const qsizetype count = length == 0 ? 1 : length;
            for (qsizetype i = 0; i < count; ++i)
                AppendEscaped(out, static_cast<unsigned char>(path[at + i]));
            at += count;
        } else {
            out += path.mid(at, length);
            at += length;
        }
    }
    return out;
}

} // namespace

QByteArray PrintablePath(const QByteArray& path)
{
    return Printable(path, true);
}

QString ShownPath(const QByteArray& path, const QByteArray& home)
{
    QByteArray shown = path;
    const QByteArray folder = home.endsWith('/') ? home.chopped(1) : home;
    if (folder.startsWith('/') && folder.size() > 1 && path.startsWith(folder + '/'))
        shown = '~' + path.mid(folder.size());
    return QString::fromUtf8(Printable(shown, false));
}
