/*
 * Walks the bytes once, taking an ASCII byte or a whole UTF-8 sequence at each step, and either
 * copies it or writes its bytes as \xHH. SequenceAt decodes strictly, so ActsOnTerminal judges
 * real characters, and what does not decode is escaped byte by byte.
 */
#include "terminal_text.h"

namespace {

void AppendByte(std::string& out, unsigned char byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

// The well-formed UTF-8 sequence at `at`: its length and character; length
// 0 when there is none (an overlong form, a surrogate, past U+10FFFF, cut).
struct Sequence {
    std::size_t length = 0;
    char32_t character = 0;
};

Sequence SequenceAt(std::string_view bytes, std::size_t at)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t c = 0;
    // C0 and C1 could only begin overlong forms, so two-byte sequences start at C2.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
    } else {
        return {};
    }
    if (at + length > bytes.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return {};
        // Each following byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, ED A0 80 to D800 and F4
    // 90 80 80 to 110000.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {};
    return {length, c};
}

} // namespace

std::string TerminalText(std::string_view bytes, char32_t keep, bool backslash)
{
    const auto kept = [keep](char32_t c) { return keep != 0 && c == keep; };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            // `keep` does not exempt the backslash; only `backslash` decides that.
            const bool escaped =
                (byte == '\\' && backslash) || (ActsOnTerminal(byte) && !kept(byte));
            if (escaped)
                AppendByte(out, byte);
            else
                out += char(byte);
            ++at;
            continue;
        }
        const Sequence sequence = SequenceAt(bytes, at);
        if (sequence.length == 0) {
            AppendByte(out, byte);
            // Moves one byte only, so a good character after a broken sequence survives: E2 82 41
            // gives \xE2\x82A.
            ++at;
            continue;
        }
        if (ActsOnTerminal(sequence.character) && !kept(sequence.character)) {
            // Every byte is escaped, not just the first: U+202E becomes \xE2\x80\xAE.
            for (std::size_t i = 0; i < sequence.length; ++i)
                AppendByte(out, static_cast<unsigned char>(bytes[at + i]));
        } else {
            out.append(bytes.substr(at, sequence.length));
        }
        at += sequence.length;
    }
    return out;
}
