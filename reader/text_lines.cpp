#include "text_lines.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where Windows-1252 defines none.
// Everything else of the page is Latin-1.
constexpr std::array<char16_t, 32> HighCharacters = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool IsHigh(char16_t c)
{
    return unsigned(c) - 0x80u < 0x20u;
}

// The character byte c of Windows-1252 stands for; '?' where it has none.
char16_t FromWindows1252(char16_t c)
{
    if (!IsHigh(c))
        return c;
    const char16_t high = HighCharacters.at(c - 0x80);
    return high != 0 ? high : u'?';
}

// Calls handle(i) for each i below `size` that special(i) holds for. Most
// characters are none: special() is asked of a block of them at once,
// without a branch, so that the compiler can test the block in a few
// instructions, and only a block that holds one is gone through.
template <typename Special, typename Handle>
void ForEachSpecial(qsizetype size, const Special& special, const Handle& handle)
{
    constexpr qsizetype Block = 32;
    qsizetype i = 0;
    for (; i + Block < size; i += Block) {
        unsigned any = 0; // not a bool: GCC tests a block of those one at a time
        for (qsizetype k = 0; k < Block; ++k)
            any |= unsigned(special(i + k));
        if (any == 0)
            continue;
        for (qsizetype k = 0; k < Block; ++k)
            if (special(i + k))
                handle(i + k);
    }
    for (; i < size; ++i)
        if (special(i))
            handle(i);
}

// Characters U+0080 to U+009F made what byte 0x80 to 0x9F of Windows-1252
// stands for ('?' where it stands for none, and `replaced` set); whether
// there was one.
bool MapHighCharacters(QString& text, bool& replaced)
{
    char16_t* const characters = reinterpret_cast<char16_t*>(text.data());
    bool found = false;
    ForEachSpecial(
        text.size(), [characters](qsizetype i) { return IsHigh(characters[i]); },
        [&](qsizetype i) {
            found = true;
            characters[i] = FromWindows1252(characters[i]);
            replaced = replaced || characters[i] == u'?';
        });
    return found;
}

qsizetype LineOf(QByteArrayView bytes, qsizetype offset)
{
    return bytes.first(offset).count('\n') + 1;
}

// Where from `from` on the first byte of 0x80 or above is, or the size:
// eight bytes at a time, as most of any text is ASCII.
qsizetype NextNonAscii(QByteArrayView bytes, qsizetype from)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    qsizetype i = from;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes.data() + i, sizeof eight);
        if (eight & HighBits)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool HasNonAscii(QByteArrayView bytes)
{
    return NextNonAscii(bytes, 0) < bytes.size();
}

// Whether Windows-1252 holds the character: the writer writes no other.
bool InWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (const char16_t high : HighCharacters)
        if (high != 0 && high == c)
            return true;
    return false;
}

// The characters of a re-encoded text that its file could not have held
// (a right-to-left override, a line separator, an emoji ...), as U+HHHH,
// each once, the first few.
QStringList Unwritable(const QString& text)
{
    constexpr qsizetype Shown = 8;
    QStringList found;
    for (const char32_t c : text.toUcs4()) {
        if (InWindows1252(c))
            continue;
        const QString name = QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
        if (!found.contains(name)) {
            if (found.size() == Shown) {
                found << QStringLiteral("...");
                break;
            }
            found << name;
        }
    }
    return found;
}

// Decodes as Windows-1252 or as UTF-8; notes which, or fails.
std::optional<QString> Decode(QByteArrayView bytes, TextLines& result, bool& replaced)
{
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = marked ? bytes.sliced(3) : bytes;
    const qsizetype invalid = FirstInvalidUtf8(body);
    if (marked && invalid >= 0) {
        result.failure = LineFailure{LineOf(body, invalid), QStringLiteral("UTF-8 text after the "
                                                                           "byte order mark")};
        return std::nullopt;
    }
    // Text that is UTF-8 up to a byte that is not (a character cut, a byte
    // changed) stops being text there, not where Windows-1252 would misread
    // the first character of its box.
    if (!marked && invalid >= 0 && HasNonAscii(body.first(invalid))) {
        result.failure = LineFailure{LineOf(body, invalid),
                                     QStringLiteral("UTF-8 text as on the lines before, but a "
                                                    "character is cut or is not UTF-8 here")};
        return std::nullopt;
    }
    if (marked || (invalid < 0 && HasNonAscii(body))) {
        result.notes << (marked ? QStringLiteral("re-encoded as UTF-8 with a byte order mark")
                                : QStringLiteral("re-encoded as UTF-8"));
        QString text = QString::fromUtf8(body);
        // Characters U+0080 to U+009F come from a re-encoding that took the
        // file for Latin-1; the bytes were Windows-1252.
        if (MapHighCharacters(text, replaced))
            result.notes << QStringLiteral("taken for Latin-1 when re-encoded: characters U+0080 "
                                           "to U+009F read as Windows-1252");
        if (const QStringList foreign = Unwritable(text); !foreign.isEmpty())
            result.notes << QStringLiteral("characters the program never writes, kept and shown "
                                           "escaped where they would act on a terminal: ") +
                                foreign.join(QStringLiteral(", "));
        return text;
    }
    // Latin-1 for every byte, then the bytes where Windows-1252 differs.
    QString text = QString::fromLatin1(body);
    MapHighCharacters(text, replaced);
    return text;
}

} // namespace

TextLines SplitTextLines(QByteArrayView bytes)
{
    TextLines result;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        result.failure = LineFailure{1, QStringLiteral("Windows-1252 or UTF-8 text, not UTF-16")};
        return result;
    }
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        result.failure = LineFailure{LineOf(bytes, nul), QStringLiteral("text, not a NUL byte")};
        return result;
    }
    if (!bytes.contains('\n') && bytes.contains('\r')) {
        result.failure = LineFailure{1, QStringLiteral("lines ending in CR LF, not in CR alone")};
        return result;
    }

    bool replaced = false;
    std::optional<QString> text = Decode(bytes, result, replaced);
    if (!text)
        return result;
    result.text = std::move(*text);

    // Control characters, a CR that ends no line among them, are not text
    // the program writes: it writes '?' for them.
    char16_t* const characters = reinterpret_cast<char16_t*>(result.text.data());
    const qsizetype size = result.text.size();
    ForEachSpecial(
        size,
        [characters](qsizetype i) {
            // A QString's characters end in a NUL: the last one has one after it.
            const char16_t c = characters[i];
            const bool crlf = (c == u'\r') & (characters[i + 1] == u'\n');
            return ((c < 0x20) | (c == 0x7F)) & (c != u'\n') & !crlf;
        },
        [&](qsizetype i) {
            characters[i] = u'?';
            replaced = true;
        });

    QStringView rest(result.text);
    qsizetype crlf = 0;
    qsizetype lf = 0;
    bool unended = false;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(u'\n');
        QStringView line = end >= 0 ? rest.first(end) : rest;
        rest = end >= 0 ? rest.sliced(end + 1) : QStringView();
        if (end < 0) {
            unended = true;
        } else if (line.endsWith(u'\r')) {
            line.chop(1);
            ++crlf;
        } else {
            ++lf;
        }
        result.lines << line;
    }
    if (lf > 0)
        result.notes << (crlf == 0 ? QStringLiteral("line ends are LF")
                                   : QStringLiteral("some line ends are LF"));
    if (unended)
        result.notes << QStringLiteral("no line end after the last line");
    if (replaced)
        result.notes << QStringLiteral("control characters and bytes Windows-1252 does not "
                                       "define read as '?'");
    return result;
}

qsizetype FirstInvalidUtf8(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = NextNonAscii(bytes, 0); i < size; i = NextNonAscii(bytes, i)) {
        const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
        const unsigned char lead = byte(i);
        qsizetype length = 0;
        unsigned char low = 0x80; // the range of the byte after the lead
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > size || byte(i + 1) < low || byte(i + 1) > high)
            return i;
        for (qsizetype k = 2; k < length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return i;
        i += length;
    }
    return -1;
}
