#include "windows1252.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the page is Latin-1.
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned.
constexpr std::array<std::pair<char32_t, unsigned char>, 27> HighTable = {{
    {U'\u20AC', 0x80}, {U'\u201A', 0x82}, {U'\u0192', 0x83}, {U'\u201E', 0x84}, {U'\u2026', 0x85},
    {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u02C6', 0x88}, {U'\u2030', 0x89}, {U'\u0160', 0x8A},
    {U'\u2039', 0x8B}, {U'\u0152', 0x8C}, {U'\u017D', 0x8E}, {U'\u2018', 0x91}, {U'\u2019', 0x92},
    {U'\u201C', 0x93}, {U'\u201D', 0x94}, {U'\u2022', 0x95}, {U'\u2013', 0x96}, {U'\u2014', 0x97},
    {U'\u02DC', 0x98}, {U'\u2122', 0x99}, {U'\u0161', 0x9A}, {U'\u203A', 0x9B}, {U'\u0153', 0x9C},
    {U'\u017E', 0x9E}, {U'\u0178', 0x9F},
}};

// Control characters (TAB included) would reach a reader's terminal raw:
// they become '?' like any character the page lacks.
bool IsControl(char32_t character)
{
    return character < 0x20 || character == 0x7F;
}

char EncodeCharacter(char32_t character)
{
    if (IsControl(character))
        return '?';
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    for (const auto& [unicode, byte] : HighTable)
        if (unicode == character)
            return char(byte);
    return '?';
}

} // namespace

QByteArray EncodeWindows1252(QStringView text)
{
    // Composed first: "e" + U+0301 is the page's é, as the applicant sees it.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    QByteArray bytes;
    bytes.reserve(composed.size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, composed);
    qsizetype start = 0;
    for (qsizetype end = characters.toNextBoundary(); end >= 0;
         start = end, end = characters.toNextBoundary()) {
        const QList<uint> codePoints = QStringView(composed).sliced(start, end - start).toUcs4();
        if (codePoints.size() == 1 || IsControl(char32_t(codePoints.front()))) {
            // A control pair (CR LF) is two characters, each its own '?'.
            for (const uint character : codePoints)
                bytes.append(EncodeCharacter(char32_t(character)));
        } else {
            // A letter with a mark the page has no letter for, an emoji
            // sequence, a flag: one character to the eye, one '?'.
            bytes.append('?');
        }
    }
    return bytes;
}
