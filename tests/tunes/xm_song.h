#pragma once

#include <array>
#include <cstdint>
#include <vector>

// An XM's song read back as a tracker shows it: the order list, every
// pattern's cells, and what each instrument's envelope and sample say about
// how long a note sounds.
namespace tunetest {

struct Cell {
    std::uint8_t note = 0; // 1..96, 97 key-off, 0 none
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0; // volume column byte
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    int rows = 0;
    std::vector<Cell> cells; // row-major, `channels` cells a row

    const Cell& at(int row, int channel, int channels) const
    {
        return cells[std::size_t(row) * std::size_t(channels) + std::size_t(channel)];
    }
};

struct EnvelopePoint {
    int tick = 0;
    int value = 0; // 0..64
};

struct Instrument {
    bool pitched = false; // a looped sample: a tone, not a drum hit
    int volume = 64;      // the sample's default volume
    bool envelopeOn = false;
    bool sustain = false;
    int sustainPoint = 0;
    std::vector<EnvelopePoint> envelope;
    int fadeout = 0;
    std::vector<double> sample; // the first sample's frames, -1..1
    double rateAtC4 = 8363;     // frames per second at which C-4 plays it

    // Envelope level 0..1 `tick` ticks after the note started, before any key-off.
    double envelopeAt(int tick, bool keyedOff) const;
};

struct Song {
    int channels = 0;
    int speed = 6;
    int restart = 0;
    std::vector<int> order;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments; // index 0 is instrument 1
};

// Throws std::runtime_error when the file is not a well-formed XM.
Song readSong(const std::vector<std::uint8_t>& xm);

} // namespace tunetest
