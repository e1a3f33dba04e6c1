/*
 * Translates between the tracker text of a cell and the numbers an XM cell stores. Notes run from
 * 1 for C-0 to 96 for B-7, with 0 for an empty field and KeyOff for a release, and parseNote and
 * noteName agree on this numbering. Malformed text gives nullopt, which leaves the error message
 * to the caller.
 */
#include "cell_text.h"

#include "xm_module.h"

#include <array>
#include <cctype>

namespace tunes {
namespace {

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

} // namespace

std::optional<std::uint8_t> parseNote(const std::string& text)
{
    if (text == "---")
        return std::uint8_t{0};
    if (text == "off" || text == "OFF" || text == "===")
        return KeyOff;
    if (text.size() != 3)
        return std::nullopt;
    // Semitones above C, since octave numbers turn over at C and not at A.
    constexpr std::array<int, 7> semitoneOf{9, 11, 0, 2, 4, 5, 7}; // A..G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G' || text[2] < '0' || text[2] > '7')
        return std::nullopt;
    int semitone = semitoneOf[letter - 'A'];
    if (text[1] == '#')
        ++semitone;
    else if (text[1] == 'b')
        --semitone;
    else if (text[1] != '-')
        return std::nullopt;
    // The added 1 leaves 0 free for an empty field: F#3 gives 12 * 3 + 6 + 1 = 43. The range check
    // catches accidentals that step off either end, as Cb0 gives 0 and B#7 gives 97.
    const int note = 12 * (text[2] - '0') + semitone + 1;
    if (note < 1 || note > 96)
        return std::nullopt;
    return static_cast<std::uint8_t>(note);
}

std::optional<Effect> parseEffect(const std::string& text)
{
    if (text.size() != 3)
        return std::nullopt;
    const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    int type = 0;
    if (t >= '0' && t <= '9')
        type = t - '0';
    else if (t >= 'A' && t <= 'Z')
        type = t - 'A' + 10;
    else
        return std::nullopt;
    const auto hi = hexDigit(text[1]);
    const auto lo = hexDigit(text[2]);
    if (!hi || !lo)
        return std::nullopt;
    return Effect{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(*hi * 16 + *lo)};
}

std::string noteName(int note)
{
    if (note == KeyOff)
        return "off";
    if (note < 1 || note > 96)
        return "---";
    // Sharps only, so a note read as Db4 comes back as C#4.
    constexpr std::array<const char*, 12> names{"C-", "C#", "D-", "D#", "E-", "F-",
                                                "F#", "G-", "G#", "A-", "A#", "B-"};
    return names[(note - 1) % 12] + std::to_string((note - 1) / 12);
}

} // namespace tunes
