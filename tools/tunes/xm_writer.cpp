/*
 * Serialises a module into the bytes of an XM file. writeXm checks the module as a whole, writes
 * the header and order table, then each pattern and each instrument with its sample. Patterns and
 * sample data are built in sinks of their own and appended. A broken limit throws, and since the
 * bytes are returned only at the end, no partial file comes out.
 */
#include "xm_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tunes {
namespace {

// Growing byte buffer that writes numbers low byte first, as XM requires, whatever the host's byte
// order.
class ByteSink {
public:
    // Keeps the low eight bits, so callers must check or clamp values beforehand.
    void u8(int v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(int v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    // Fills exactly width bytes: longer text is cut, shorter text is padded with spaces, and no
    // terminator is added.
    void text(const std::string& s, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<unsigned char>(s[i]) : ' ');
    }
    void append(const std::vector<std::uint8_t>& more)
    {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    // Moves the bytes out, so this is the last call on a sink.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

void require(bool ok, const std::string& what)
{
    if (!ok)
        throw std::invalid_argument("XM limit: " + what);
}

void checkModule(const XmModule& m)
{
    require(m.channels >= 2 && m.channels <= 32 && m.channels % 2 == 0,
            "channels must be even, 2..32");
    require(m.speed >= 1 && m.speed <= 31, "speed 1..31");
    require(m.bpm >= 32 && m.bpm <= 255, "BPM 32..255");
    require(!m.order.empty() && m.order.size() <= 256, "order length 1..256");
    require(m.restart >= 0 && m.restart < static_cast<int>(m.order.size()),
            "restart inside the order");
    require(!m.patterns.empty() && m.patterns.size() <= 256, "1..256 patterns");
    require(!m.instruments.empty() && m.instruments.size() <= 128, "1..128 instruments");
    for (int p : m.order)
        require(p >= 0 && p < static_cast<int>(m.patterns.size()),
                "order entry names a stored pattern");
}

std::vector<std::uint8_t> packPattern(const XmPattern& p, int channels)
{
    require(p.rows >= 1 && p.rows <= 256, "pattern rows 1..256");
    require(p.cells.size() == static_cast<std::size_t>(p.rows * channels), "pattern cell count");
    ByteSink out;
    for (const XmCell& c : p.cells) {
        // Also keeps the top bit of a note clear, which the packing below relies on.
        require(c.note <= KeyOff, "note 0..97");
        // A full cell is stored as five plain bytes. Its first byte is a note of 1..97, so a
        // reader can tell it from a flag byte, which has the top bit set.
        const bool full = c.note && c.instrument && c.volume && c.effect && c.param;
        if (full) {
            out.u8(c.note);
            out.u8(c.instrument);
            out.u8(c.volume);
            out.u8(c.effect);
            out.u8(c.param);
            continue;
        }
        // Note 49 with instrument 1 and nothing else becomes 0x83, 49, 1. An empty cell is the
        // single byte 0x80.
        const int flags = (c.note ? 0x01 : 0) | (c.instrument ? 0x02 : 0) | (c.volume ? 0x04 : 0) |
                          (c.effect ? 0x08 : 0) | (c.param ? 0x10 : 0);
        out.u8(0x80 | flags);
        for (int field :
             {int(c.note), int(c.instrument), int(c.volume), int(c.effect), int(c.param)})
            if (field)
                out.u8(field);
    }
    return out.take();
}

void writeEnvelope(ByteSink& out, const Envelope& e)
{
    require(e.points.size() <= 12, "at most 12 envelope points");
    // The format reserves room for twelve points, so unused ones are written as zeros to keep
    // later fields in place.
    for (std::size_t i = 0; i < 12; ++i) {
        out.u16(i < e.points.size() ? e.points[i].tick : 0);
        out.u16(i < e.points.size() ? e.points[i].value : 0);
    }
}

int envelopeFlags(const Envelope& e)
{
    if (e.points.empty())
        return 0;
    // The loop bit needs both ends; one alone leaves the loop off.
    return 1 | (e.sustain ? 2 : 0) | (e.loopStart && e.loopEnd ? 4 : 0);
}

// XM stores each frame as the difference from the one before, starting from 0. Differences wrap:
// in 8 bits, going from -128 to 127 is 255, stored as 0xFF, and a reader adding modulo 256 lands
// on 127 again.
std::vector<std::uint8_t> sampleData(const XmSample& s)
{
    ByteSink out;
    int previous = 0;
    for (std::int16_t v : s.frames) {
        const int delta = v - previous;
        previous = v;
        if (s.sixteenBit)
            out.u16(delta & 0xFFFF);
        else
            out.u8(delta & 0xFF);
    }
    return out.take();
}

void writeInstrument(ByteSink& out, const XmInstrument& ins)
{
    const XmSample& s = ins.sample;
    const std::uint32_t width = s.sixteenBit ? 2 : 1;
    require(!s.frames.empty(), "instrument '" + ins.name + "' has sample data");
    require(s.loopStart + s.loopLength <= s.frames.size(), "loop inside the sample");

    // Size of the instrument header, counting these four bytes and everything up to the sample
    // header. Adding a field means changing it.
    out.u32(263);
    out.text(ins.name, 22);
    out.u8(0);
    out.u16(1);
    // Size of the sample header, from the data length through the sample name.
    out.u32(40);
    // Maps all 96 notes to the first sample, the only one stored.
    for (int k = 0; k < 96; ++k)
        out.u8(0);
    const Envelope empty;
    writeEnvelope(out, ins.volumeEnvelope);
    writeEnvelope(out, empty);
    out.u8(static_cast<int>(ins.volumeEnvelope.points.size()));
    out.u8(0);
    // A missing position is written as 0; the flag byte further down tells whether it counts.
    out.u8(ins.volumeEnvelope.sustain.value_or(0));
    out.u8(ins.volumeEnvelope.loopStart.value_or(0));
    out.u8(ins.volumeEnvelope.loopEnd.value_or(0));
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(envelopeFlags(ins.volumeEnvelope));
    out.u8(0);
    out.u8(ins.vibrato.waveform);
    out.u8(ins.vibrato.sweep);
    out.u8(ins.vibrato.depth);
    out.u8(ins.vibrato.rate);
    out.u16(std::clamp(ins.fadeout, 0, 0x0FFF));
    for (int k = 0; k < 22; ++k)
        out.u8(0);

    // Lengths are stored in bytes, so 1000 frames of 16 bits give 2000.
    out.u32(static_cast<std::uint32_t>(s.frames.size()) * width);
    out.u32(s.loopStart * width);
    out.u32(s.loopLength * width);
    // Playback settings outside their range are clamped here, whereas broken counts and loops
    // throw.
    out.u8(std::clamp(s.volume, 0, 64));
    out.u8(std::clamp(s.finetune, -128, 127) & 0xFF);
    out.u8((s.loopLength ? 1 : 0) | (s.sixteenBit ? 0x10 : 0));
    out.u8(std::clamp(s.pan, 0, 255));
    out.u8(std::clamp(s.relativeNote, -96, 95) & 0xFF);
    out.u8(0);
    out.text(s.name, 22);
    out.append(sampleData(s));
}

} // namespace

std::vector<std::uint8_t> writeXm(const XmModule& m)
{
    checkModule(m);
    ByteSink out;
    out.text("Extended Module: ", 17);
    out.text(m.title, 20);
    out.u8(0x1A);
    out.text(m.tracker, 20);
    out.u16(0x0104);
    // Header size counted from this field: 4 bytes for itself, 16 for the eight values below and
    // 256 for the order table.
    out.u32(276);
    out.u16(static_cast<int>(m.order.size()));
    out.u16(m.restart);
    out.u16(m.channels);
    out.u16(static_cast<int>(m.patterns.size()));
    out.u16(static_cast<int>(m.instruments.size()));
    out.u16(1);
    out.u16(m.speed);
    out.u16(m.bpm);
    for (std::size_t i = 0; i < 256; ++i)
        out.u8(i < m.order.size() ? m.order[i] : 0);

    for (const XmPattern& p : m.patterns) {
        // Packed first, because the size comes before the data.
        const std::vector<std::uint8_t> packed = packPattern(p, m.channels);
        require(packed.size() <= 0xFFFF, "packed pattern fits 64 kB");
        // Pattern header length, including these four bytes.
        out.u32(9);
        out.u8(0);
        out.u16(p.rows);
        out.u16(static_cast<int>(packed.size()));
        out.append(packed);
    }
    for (const XmInstrument& ins : m.instruments)
        writeInstrument(out, ins);
    return out.take();
}

} // namespace tunes
