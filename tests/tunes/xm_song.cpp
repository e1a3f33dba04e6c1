/*
 * Reads an XM file from front to back into a Song: the fixed header, the order list, the patterns
 * and then the instruments. Patterns and instruments vary in length, so each reader reports where
 * its block ends and the next starts there; a wrong end would misplace everything after it. Reads
 * past the end of the data throw. The envelope lookup works on a finished Instrument alone.
 */
#include "xm_song.h"
#include "xm_bytes.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tunetest {
namespace {

// Cells that the packed data does not reach keep their default zeros, so an empty pattern still
// has its full grid of rows.
Pattern readPattern(const Bytes& in, std::size_t at, int channels, std::size_t& next)
{
    Pattern p;
    const std::size_t data = at + in.u32(at);
    const std::size_t end = data + in.u16(at + 7);
    p.rows = int(in.u16(at + 5));
    p.cells.resize(std::size_t(p.rows) * std::size_t(channels));
    std::size_t pos = data;
    for (Cell& cell : p.cells) {
        if (pos >= end) // an empty pattern stores no cells at all
            break;
        const std::uint8_t first = in.u8(pos);
        // A first byte with the top bit clear is the note itself and is read again as field 0;
        // with it set, its low bits name the fields stored. 0x83 is followed by a note and an
        // instrument, and the rest stay 0.
        const unsigned flags = first & 0x80 ? first : 0x1F;
        pos += first & 0x80 ? 1 : 0;
        std::uint8_t field[5] = {};
        for (int f = 0; f < 5; ++f)
            if (flags & (1u << f))
                field[f] = in.u8(pos++);
        cell = Cell{field[0], field[1], field[2], field[3], field[4]};
    }
    if (pos != end)
        throw std::runtime_error("a pattern's cells do not fill its packed size");
    next = end;
    return p;
}

// Sample data is stored as differences from the previous frame.
std::vector<double> decodeSample(const Bytes& in, std::size_t at, std::size_t bytes, bool wide)
{
    std::vector<double> frames;
    if (wide) {
        std::int16_t value = 0;
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            // The cast back wraps the running sum as the format's deltas expect. In the 8-bit
            // branch, two deltas of 100 make 200, which becomes -56 and is stored as -0.4375.
            value = static_cast<std::int16_t>(value + static_cast<std::int16_t>(in.u16(at + i)));
            frames.push_back(value / 32768.0);
        }
    } else {
        std::int8_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            value = static_cast<std::int8_t>(value + static_cast<std::int8_t>(in.u8(at + i)));
            frames.push_back(value / 128.0);
        }
    }
    return frames;
}

Instrument readInstrument(const Bytes& in, std::size_t at, std::size_t& next)
{
    Instrument ins;
    const std::size_t headerSize = in.u32(at);
    const unsigned samples = in.u16(at + 27);
    next = at + headerSize;
    // Without samples the header is all there is, so next already points at the following
    // instrument and the fields beyond are not read.
    if (samples == 0)
        return ins;
    const unsigned points = in.u8(at + 225);
    for (unsigned i = 0; i < points && i < 12; ++i)
        ins.envelope.push_back({int(in.u16(at + 129 + 4 * i)), int(in.u16(at + 131 + 4 * i))});
    ins.sustainPoint = in.u8(at + 227);
    const unsigned flags = in.u8(at + 233);
    // Requiring a point here guarantees envelopeAt a non-empty list whenever the envelope is on.
    ins.envelopeOn = (flags & 1) && points > 0;
    ins.sustain = flags & 2;
    ins.fadeout = int(in.u16(at + 239));
    std::size_t dataBytes = 0;
    // All the 40-byte sample headers come first and the data of all samples follows, so the first
    // sample's data starts after the last header.
    const std::size_t firstData = next + 40 * samples;
    for (unsigned s = 0; s < samples; ++s) {
        const std::size_t header = next + 40 * s;
        const std::uint32_t length = in.u32(header);
        const std::uint32_t loopLength = in.u32(header + 8);
        const unsigned type = in.u8(header + 14);
        if (s == 0) {
            ins.pitched = (type & 3) != 0 && loopLength > 0;
            ins.volume = in.u8(header + 12);
            const auto finetune = static_cast<std::int8_t>(in.u8(header + 13));
            const auto relative = static_cast<std::int8_t>(in.u8(header + 16));
            // Twelve semitones or 12 * 128 finetune steps double the rate: relative 12 with
            // finetune 0 gives 16726.
            ins.rateAtC4 = 8363.0 * std::pow(2.0, (relative + finetune / 128.0) / 12.0);
            ins.sample = decodeSample(in, firstData, length, type & 0x10);
        }
        // Only the first sample is decoded, but every length counts towards finding the next
        // instrument.
        dataBytes += length;
    }
    next = firstData + dataBytes;
    return ins;
}

} // namespace

double Instrument::envelopeAt(int tick, bool keyedOff) const
{
    if (!envelopeOn)
        return 1.0;
    // Until key-off, a tick past the sustain point is held at that point's tick.
    if (sustain && !keyedOff && sustainPoint < int(envelope.size()) &&
        tick > envelope[std::size_t(sustainPoint)].tick)
        tick = envelope[std::size_t(sustainPoint)].tick;
    for (std::size_t i = 0; i + 1 < envelope.size(); ++i) {
        const EnvelopePoint& a = envelope[i];
        const EnvelopePoint& b = envelope[i + 1];
        if (tick < b.tick) {
            // Interpolates between neighbouring points: from 64 at tick 0 to 32 at tick 10, tick 5
            // gives 48, returned as 0.75.
            const double t = b.tick > a.tick ? double(tick - a.tick) / (b.tick - a.tick) : 1.0;
            return (a.value + t * (b.value - a.value)) / 64.0;
        }
    }
    return envelope.back().value / 64.0;
}

Song readSong(const std::vector<std::uint8_t>& xm)
{
    const Bytes in(xm);
    Song song;
    const unsigned length = in.u16(64);
    song.restart = int(in.u16(66));
    song.channels = int(in.u16(68));
    const unsigned patterns = in.u16(70);
    const unsigned instruments = in.u16(72);
    song.speed = int(in.u16(76));
    for (unsigned i = 0; i < length; ++i)
        song.order.push_back(in.u8(80 + i));
    std::size_t at = 60 + in.u32(60);
    // The position goes in by value and comes back through the reference, so passing the same
    // variable twice moves it on.
    for (unsigned p = 0; p < patterns; ++p)
        song.patterns.push_back(readPattern(in, at, song.channels, at));
    for (unsigned i = 0; i < instruments; ++i)
        song.instruments.push_back(readInstrument(in, at, at));
    // Checked only now, when the number of stored patterns is known; afterwards each order entry
    // is a valid index into patterns.
    for (int o : song.order)
        if (o >= int(song.patterns.size()))
            throw std::runtime_error("the order list names pattern " + std::to_string(o) +
                                     ", which is not stored");
    return song;
}

} // namespace tunetest
