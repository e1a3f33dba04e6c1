#include "tone_synth.h"

#include "filters.h"
#include "noise.h"
#include "tuning.h"
#include "xm_module.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace tunes {
namespace {

constexpr double kC4Hz = 261.6255653;
constexpr double kTopHz = 18000.0;

struct Partial {
    double amplitude = 0;
    double phase = 0;  // cycles
};

// Fourier series of the basic shapes; scale does not matter, the sample is normalised later.
Partial partial(const ToneSource& t, int h)
{
    const bool odd = h % 2 == 1;
    switch (t.wave) {
    case Wave::Sine:
        return { h == 1 ? 1.0 : 0.0, 0 };
    case Wave::Saw:
        return { 1.0 / h, 0 };
    case Wave::Square:
        return { odd ? 1.0 / h : 0.0, 0 };
    case Wave::Triangle:
        return { odd ? ((h / 2) % 2 ? -1.0 : 1.0) / (double(h) * h) : 0.0, 0 };
    case Wave::Pulse:
        return { std::sin(std::numbers::pi * h * t.duty) / h, 0.25 };
    }
    return {};
}

// A centred pulse widening and narrowing once per loop.
double pulseAmplitude(const ToneSource& t, int h, std::size_t frame, std::int64_t loopFrames)
{
    const double lfo = std::sin(2.0 * std::numbers::pi * double(std::int64_t(frame) % loopFrames) / double(loopFrames));
    return std::sin(std::numbers::pi * h * (t.duty + t.pwm * lfo)) / h;
}

// Cycles per loop of each voice: the first on the written pitch, the others
// spread around it, +d, -d, +2d, -2d ...
std::vector<int> voiceCycles(const ToneSource& t)
{
    std::vector<int> cycles;
    for (int k = 0; k < t.voices; ++k) {
        const int step = (k + 1) / 2;
        const int c = t.loopCycles + (k % 2 ? step : -step) * t.detune;
        if (c < 1)
            throw std::invalid_argument("detune too wide for the loop");
        cycles.push_back(c);
    }
    return cycles;
}

double cutoffAt(const ToneSource& t, std::size_t frame, std::size_t sweepFrames)
{
    if (t.cutoffTo <= 0)
        return 0;
    if (frame >= sweepFrames)
        return t.cutoffTo;
    const double x = double(frame) / double(sweepFrames);
    return t.cutoffFrom * std::pow(t.cutoffTo / t.cutoffFrom, x);
}

}  // namespace

RenderedSample renderTone(const ToneSource& t, int highestNote, unsigned seed)
{
    const std::vector<int> cycles = voiceCycles(t);
    double mean = 0;
    for (int c : cycles)
        mean += c;
    mean /= double(cycles.size());

    // The player's rate comes in coarse steps, so the loop length does the fine tuning.
    RenderedSample out;
    out.rateAtC4 = nearestTuning(kC4Hz * t.cycle).rate;
    const std::int64_t loopFrames = std::llround(out.rateAtC4 * mean / kC4Hz);
    const std::size_t sweepFrames = static_cast<std::size_t>(std::lround(t.sweepMs / 1000.0 * out.rateAtC4));
    out.loopStart = sweepFrames;
    out.loopLength = static_cast<std::size_t>(loopFrames);
    out.frames.assign(out.loopStart + out.loopLength, 0.0);

    const double topRate = out.rateAtC4 * std::pow(2.0, ((highestNote ? highestNote : kNoteC4) - kNoteC4) / 12.0);
    const double limit = std::min(0.45, kTopHz / topRate);  // cycles per frame
    Noise noise(seed);

    for (int c : cycles) {
        const double start = noise.unit();
        const int harmonics = static_cast<int>(limit * double(loopFrames) / c);
        for (int h = 1; h <= harmonics; ++h) {
            const Partial p = partial(t, h);
            if (p.amplitude == 0 && t.pwm == 0)
                continue;
            const double ratio = double(h) * c / t.loopCycles;
            double cutoff = -1, gain = 1;
            for (std::size_t n = 0; n < out.frames.size(); ++n) {
                if (const double now = cutoffAt(t, n, sweepFrames); now != cutoff) {
                    cutoff = now;
                    gain = cutoff > 0 ? lowpassGain(ratio / cutoff, t.resonance) : 1.0;
                }
                const std::int64_t turns = (std::int64_t(h) * c * std::int64_t(n)) % loopFrames;
                const double phase = double(turns) / double(loopFrames) + h * start + p.phase;
                const double amplitude = t.pwm > 0 ? pulseAmplitude(t, h, n, loopFrames) : p.amplitude;
                out.frames[n] += amplitude * gain * std::sin(2.0 * std::numbers::pi * phase);
            }
        }
    }
    if (t.sub > 0) {
        const int c = t.loopCycles / 2;  // an octave below the first voice
        const double gain = t.cutoffTo > 0 ? lowpassGain(0.5 / t.cutoffTo, t.resonance) : 1.0;
        for (std::size_t n = 0; n < out.frames.size(); ++n) {
            const std::int64_t turns = (std::int64_t(c) * std::int64_t(n)) % loopFrames;
            out.frames[n] += t.sub * gain * std::sin(2.0 * std::numbers::pi * double(turns) / double(loopFrames));
        }
    }
    return out;
}

}  // namespace tunes
