#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// In-memory picture of an XM file, one field per thing the file stores.
namespace tunes {

struct XmCell {
    std::uint8_t note = 0;       // 1..96, 97 = key off, 0 = none
    std::uint8_t instrument = 0; // 1-based, 0 = none
    std::uint8_t volume = 0;     // volume column byte
    std::uint8_t effect = 0;
    std::uint8_t param = 0;

    bool empty() const
    {
        return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0;
    }
    bool operator==(const XmCell&) const = default;
};

inline constexpr std::uint8_t KeyOff = 97;
inline constexpr int NoteC4 = 49;

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells; // row-major, rows x channels
};

struct EnvelopePoint {
    int tick = 0;
    int value = 0; // 0..64
};

struct Envelope {
    std::vector<EnvelopePoint> points;
    std::optional<int> sustain;
    std::optional<int> loopStart;
    std::optional<int> loopEnd;
};

struct AutoVibrato {
    int waveform = 0; // 0 sine, 1 square, 2/3 ramps
    int sweep = 0;
    int depth = 0; // 0 = off
    int rate = 0;
};

struct XmSample {
    std::string name;
    bool sixteenBit = false;
    std::vector<std::int16_t> frames; // 8-bit samples hold -128..127
    std::uint32_t loopStart = 0;      // frames
    std::uint32_t loopLength = 0;     // frames, 0 = no loop
    int volume = 64;
    int finetune = 0;
    int pan = 128;
    int relativeNote = 0;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    Envelope volumeEnvelope;
    int fadeout = 0;
    AutoVibrato vibrato;
};

struct XmModule {
    std::string title;
    std::string tracker;
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<int> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

} // namespace tunes
