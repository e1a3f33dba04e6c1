/*
 * Walks the packed pattern data of an XM file and collects the kinds of slide and vibrato it uses.
 * The file header leads to the first pattern, and each pattern's header gives the start and end of
 * its cells, where the next pattern begins. Both the volume column and the effect column of a cell
 * feed the same set, so repeats collapse.
 */
#include "xm_effects.h"
#include "xm_bytes.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace tunetest {
namespace {

std::optional<Gesture> fromEffect(std::uint8_t type)
{
    switch (type) {
    case 0x1:
        return Gesture::SlideUp;
    case 0x2:
        return Gesture::SlideDown;
    case 0x3:
        return Gesture::TonePortamento;
    case 0x4:
        return Gesture::Vibrato;
    case 0xA:
        return Gesture::VolumeSlide;
    default:
        return std::nullopt;
    }
}

std::optional<Gesture> fromVolumeColumn(std::uint8_t v)
{
    // 0x60 to 0x6F slides down and 0x70 to 0x7F up; the fine slides from 0x80 are not counted.
    if (v >= 0x60 && v <= 0x7F)
        return Gesture::VolumeSlide;
    if (v >= 0xB0 && v <= 0xBF)
        return Gesture::Vibrato;
    if (v >= 0xF0)
        return Gesture::TonePortamento;
    return std::nullopt;
}

} // namespace

std::set<Gesture> gesturesIn(const std::vector<std::uint8_t>& xm)
{
    const Bytes in(xm);
    const std::size_t channels = in.u16(68);
    const unsigned patterns = in.u16(70);
    std::size_t at = 60 + in.u32(60);
    std::set<Gesture> found;
    for (unsigned p = 0; p < patterns; ++p) {
        const std::size_t data = at + in.u32(at);
        const std::size_t end = data + in.u16(at + 7);
        const std::size_t cells = in.u16(at + 5) * channels;
        std::size_t pos = data;
        for (std::size_t cell = 0; cell < cells && pos < end; ++cell) {
            const std::uint8_t first = in.u8(pos);
            // With the top bit set, the low five bits tell which fields follow: 0x88 is followed
            // by an effect type alone. Otherwise this byte is already the note, and pos stays on
            // it.
            const unsigned flags = first & 0x80 ? first : 0x1F;
            pos += first & 0x80 ? 1 : 0;
            std::uint8_t field[5] = {};
            for (int f = 0; f < 5; ++f)
                if (flags & (1u << f))
                    field[f] = in.u8(pos++);
            if (const auto g = fromVolumeColumn(field[2]))
                found.insert(*g);
            if (const auto g = fromEffect(field[3]))
                found.insert(*g);
        }
        if (pos != end)
            throw std::runtime_error("pattern " + std::to_string(p) +
                                     "'s cells do not fill its packed size");
        at = end;
    }
    return found;
}

} // namespace tunetest
