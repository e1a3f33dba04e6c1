#pragma once

#include "xm_module.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A tune as the musician writes it: instruments described by how to
// synthesise them, short per-channel tracks, and patterns stacking tracks.
namespace tunes {

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

// A second oscillator of another shape, on the same note or octaves away.
struct ToneLayer {
    Wave wave = Wave::Square;
    double duty = 0.5;  // pulse only
    double level = 0.5; // against the main oscillator
    int octave = 0;     // -1 .. 2
};

// A burst of filtered noise on the attack, the pick or breath of a played
// note. It dies away before the loop starts, so only the first moment has it.
struct AttackNoise {
    double level = 0.3; // against the tone's peak
    double decayMs = 6; // at C-4
    double highpassHz = 0;
};

// A looped, band-limited oscillator sound. Every voice fits a whole number of
// cycles into the loop, so the loop joins without a click.
struct ToneSource {
    Wave wave = Wave::Saw;
    double duty = 0.5;   // pulse only
    double pwm = 0.0;    // pulse only: duty swings this much, once per loop
    int cycle = 64;      // about this many frames per cycle; sets the sample rate
    int loopCycles = 16; // cycles of the first voice in the loop
    int voices = 1;
    int detune = 1;          // cycles per loop between neighbouring voices
    double sub = 0.0;        // level of a sine one octave down
    double cutoffFrom = 0.0; // low-pass cutoff in harmonics of the note, 0 = open
    double cutoffTo = 0.0;
    double sweepMs = 0.0; // time from cutoffFrom to cutoffTo at C-4
    double resonance = 0.707;
    std::optional<ToneLayer> layer;
    std::optional<AttackNoise> attack;
};

struct HitBody {
    double startHz = 150, endHz = 50;
    double sweep = 0.05, decay = 0.2, level = 1.0; // seconds, seconds, gain
};

struct HitNoise {
    double decay = 0.1, level = 1.0;
    double lowpassHz = 0, highpassHz = 0; // 0 = off
    int bursts = 1;
    double gap = 0.0; // seconds between bursts
};

// A one-shot percussion sample: a pitch-swept sine body and filtered noise.
struct HitSource {
    int rate = 22050;
    double length = 0.25; // seconds
    std::optional<HitBody> body;
    std::optional<HitNoise> noise;
    double drive = 1.0;
};

struct InstrumentDef {
    int number = 0; // as used in tracks, 1-based
    std::string name;
    std::variant<ToneSource, HitSource> source;
    int bits = 8;
    int volume = 64;
    int pan = 128;
    double level = 0.98; // peak of the stored sample, full scale = 1
    unsigned seed = 1;
    Envelope envelope;
    int fadeout = 0;
    AutoVibrato vibrato;
    int line = 0;
};

struct TrackEvent {
    int row = 0;
    XmCell cell;
    int line = 0;
};

struct Track {
    std::string name;
    int rows = 16;
    std::vector<TrackEvent> events;
    int line = 0;
};

// One track placed in a pattern channel, optionally changed on the way.
struct TrackUse {
    std::string track;
    int transpose = 0;         // semitones
    std::optional<int> volume; // 0..64, scales the track's note volumes
    int delay = 0;             // rows; events pushed past the pattern end are dropped
};

struct PatternDef {
    std::string name;
    int rows = 64;
    std::vector<std::vector<TrackUse>> channels; // index = channel - 1; empty = silent
    std::optional<int> level;                    // global volume 0..64 from its first row
    int line = 0;
};

struct Score {
    std::string title;
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::optional<std::pair<int, int>> shuffle; // ticks of the even rows, of the odd rows
    std::vector<std::optional<int>> channelPan; // index = channel - 1; 0 left .. 255 right
    std::vector<std::string> order;
    int orderLine = 1;
    std::vector<InstrumentDef> instruments;
    std::vector<Track> tracks;
    std::vector<PatternDef> patterns;
};

} // namespace tunes
