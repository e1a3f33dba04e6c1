/*
 * Renders a looped tone by adding up sine partials. renderTone first turns the source into
 * oscillators that hold whole cycle counts per loop, then derives the sample rate, loop length and
 * harmonic limit from them. The add functions then sum into one shared frame buffer, made of a
 * run-in followed by a single loop. The attack goes last because it scales itself to the peak of
 * what is already there.
 */
#include "tone_synth.h"

#include "filters.h"
#include "noise.h"
#include "tuning.h"
#include "xm_module.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tunes {
namespace {

constexpr double C4Hz = 261.6255653;
constexpr double TopHz = 18000.0;
constexpr double AttackDecays = 6.0; // the attack noise is this many decays long

// One band-limited oscillator: a shape, and how many cycles each of its voices fits into the loop.
struct Oscillator {
    Wave wave = Wave::Saw;
    double duty = 0.5;
    // Swing of the duty to each side: duty 0.5 with pwm 0.2 moves between 0.3 and 0.7. At 0 the
    // fixed series from partial is used.
    double pwm = 0.0;
    double level = 1.0;
    // Whole numbers, so that each voice ends the loop at the phase where it began.
    std::vector<int> cycles;
};

struct Partial {
    double amplitude = 0;
    double phase = 0; // cycles
};

// Fourier series of the basic shapes; scale does not matter, the sample is normalised later.
Partial partial(Wave wave, double duty, int h)
{
    const bool odd = h % 2 == 1;
    switch (wave) {
    case Wave::Sine:
        return {h == 1 ? 1.0 : 0.0, 0};
    case Wave::Saw:
        return {1.0 / h, 0};
    case Wave::Square:
        return {odd ? 1.0 / h : 0.0, 0};
    case Wave::Triangle:
        // Odd harmonics alternate in sign: h = 3 gives -1/9, h = 5 gives +1/25.
        return {odd ? ((h / 2) % 2 ? -1.0 : 1.0) / (double(h) * h) : 0.0, 0};
    case Wave::Pulse:
        // The quarter cycle turns sines into cosines, which makes the pulse symmetric about its
        // centre.
        return {std::sin(std::numbers::pi * h * duty) / h, 0.25};
    }
    return {};
}

// A centred pulse widening and narrowing once per loop.
double pulseAmplitude(const Oscillator& o, int h, std::size_t frame, std::int64_t loopFrames)
{
    // Wrapping the frame at the loop length gives the width the same value at both ends of the
    // loop.
    const double lfo = std::sin(2.0 * std::numbers::pi * double(std::int64_t(frame) % loopFrames) /
                                double(loopFrames));
    return std::sin(std::numbers::pi * h * (o.duty + o.pwm * lfo)) / h;
}

// Cycles per loop of each voice: the first on the written pitch, the others
// spread around it, +d, -d, +2d, -2d ...
std::vector<int> voiceCycles(const ToneSource& t)
{
    std::vector<int> cycles;
    for (int k = 0; k < t.voices; ++k) {
        // Steps run 0, 1, 1, 2, 2, so loopCycles 100 with detune 1 gives 100, 101, 99, 102, 98.
        const int step = (k + 1) / 2;
        const int c = t.loopCycles + (k % 2 ? step : -step) * t.detune;
        if (c < 1)
            throw std::invalid_argument("detune too wide for the loop");
        cycles.push_back(c);
    }
    return cycles;
}

std::vector<Oscillator> oscillatorsOf(const ToneSource& t)
{
    std::vector<Oscillator> out{{t.wave, t.duty, t.pwm, 1.0, voiceCycles(t)}};
    if (t.layer) {
        const ToneLayer& l = *t.layer;
        const int c = l.octave >= 0 ? t.loopCycles << l.octave : t.loopCycles >> -l.octave;
        // A right shift drops the remainder: 12 cycles two octaves down are 3, but 10 would become
        // 2 and sound off pitch, so that is refused.
        if (c < 1 || (l.octave < 0 && t.loopCycles % (1 << -l.octave) != 0))
            throw std::invalid_argument("a layer octaves down needs a loop that divides evenly");
        out.push_back({l.wave, l.duty, 0.0, l.level, {c}});
    }
    return out;
}

// The cutoff is a multiple of the written pitch, and 0 means no filter. The sweep is geometric:
// from 16 to 4 it passes 8 halfway. A sweep of no frames returns before the division.
double cutoffAt(const ToneSource& t, std::size_t frame, std::size_t sweepFrames)
{
    if (t.cutoffTo <= 0)
        return 0;
    if (frame >= sweepFrames)
        return t.cutoffTo;
    const double x = double(frame) / double(sweepFrames);
    return t.cutoffFrom * std::pow(t.cutoffTo / t.cutoffFrom, x);
}

void addOscillator(std::vector<double>& frames, const ToneSource& t, const Oscillator& o,
                   double limit, std::int64_t loopFrames, std::size_t sweepFrames, Noise& noise)
{
    for (int c : o.cycles) {
        const double start = noise.unit();
        // Harmonic h runs at h * c / loopFrames cycles per frame. With limit 0.25, 1000 frames and
        // 10 cycles, 25 harmonics remain.
        const int harmonics = static_cast<int>(limit * double(loopFrames) / c);
        for (int h = 1; h <= harmonics; ++h) {
            const Partial p = partial(o.wave, o.duty, h);
            // With pwm the amplitude is worked out per frame, so a zero here does not mean the
            // harmonic is silent.
            if (p.amplitude == 0 && o.pwm == 0)
                continue;
            const double ratio = double(h) * c / t.loopCycles;
            double cutoff = -1, gain = 1;
            for (std::size_t n = 0; n < frames.size(); ++n) {
                // The gain is recomputed only when the cutoff moves. The -1 forces it on the first
                // frame, and after the sweep it stays put.
                if (const double now = cutoffAt(t, n, sweepFrames); now != cutoff) {
                    cutoff = now;
                    gain = cutoff > 0 ? lowpassGain(ratio / cutoff, t.resonance) : 1.0;
                }
                // The integer remainder keeps the phase exact: frames n and n + loopFrames get the
                // same turns, so the loop joins without a step.
                const std::int64_t turns = (std::int64_t(h) * c * std::int64_t(n)) % loopFrames;
                // Shifting harmonic h by h * start delays the whole wave and so keeps its shape.
                const double phase = double(turns) / double(loopFrames) + h * start + p.phase;
                const double amplitude =
                    o.pwm > 0 ? pulseAmplitude(o, h, n, loopFrames) : p.amplitude;
                frames[n] += o.level * amplitude * gain * std::sin(2.0 * std::numbers::pi * phase);
            }
        }
    }
}

void addSub(std::vector<double>& frames, const ToneSource& t, std::int64_t loopFrames)
{
    const int c = t.loopCycles / 2; // an octave below the first voice
    // The sub takes the gain of the final cutoff throughout and does not follow the sweep.
    const double gain = t.cutoffTo > 0 ? lowpassGain(0.5 / t.cutoffTo, t.resonance) : 1.0;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const std::int64_t turns = (std::int64_t(c) * std::int64_t(n)) % loopFrames;
        frames[n] +=
            t.sub * gain * std::sin(2.0 * std::numbers::pi * double(turns) / double(loopFrames));
    }
}

// Noise scaled to the tone's own peak, falling away before the loop starts.
void addAttack(std::vector<double>& frames, const AttackNoise& a, double rate, std::size_t until,
               Noise& noise)
{
    // Measured before any noise is added. The tiny floor keeps the peak above zero for a silent
    // buffer.
    double peak = 1e-12;
    for (double v : frames)
        peak = std::max(peak, std::abs(v));
    std::optional<Biquad> high;
    if (a.highpassHz > 0)
        high = Biquad::highpass(a.highpassHz, rate);
    const double decayFrames = a.decayMs / 1000.0 * rate;
    for (std::size_t n = 0; n < until && n < frames.size(); ++n) {
        double x = noise.bipolar();
        if (high)
            x = high->run(x);
        // The exponential still leaves about 0.25% after six decays; this linear factor removes
        // the rest.
        const double fade = 1.0 - double(n) / double(until); // reaches 0 exactly at the loop
        frames[n] += a.level * peak * std::exp(-double(n) / decayFrames) * fade * x;
    }
}

} // namespace

RenderedSample renderTone(const ToneSource& t, int highestNote, unsigned seed)
{
    const std::vector<Oscillator> oscillators = oscillatorsOf(t);
    const std::vector<int>& cycles = oscillators.front().cycles;
    double mean = 0;
    for (int c : cycles)
        mean += c;
    // Two voices at 100 and 101 cycles average 100.5, and the loop is tuned to that centre.
    mean /= double(cycles.size());

    // The player's rate comes in coarse steps, so the loop length does the fine tuning.
    RenderedSample out;
    out.rateAtC4 = nearestTuning(C4Hz * t.cycle).rate;
    // For example, cycle 64 asks for 16744 Hz and gets 16726, so 100 cycles take 6393 frames
    // instead of 6400.
    const std::int64_t loopFrames = std::llround(out.rateAtC4 * mean / C4Hz);
    const auto framesOf = [&](double ms) {
        return static_cast<std::size_t>(std::lround(ms / 1000.0 * out.rateAtC4));
    };
    const std::size_t sweepFrames = framesOf(t.sweepMs);
    const std::size_t attackFrames = t.attack ? framesOf(AttackDecays * t.attack->decayMs) : 0;
    // The loop starts once both sweep and attack are over, since a sound still changing would jump
    // at each repeat.
    out.loopStart = std::max(sweepFrames, attackFrames);
    out.loopLength = static_cast<std::size_t>(loopFrames);
    out.frames.assign(out.loopStart + out.loopLength, 0.0);

    // A highestNote of 0 counts as C-4. Note 73, two octaves up, plays a 16726 Hz sample at 66904
    // Hz, which lowers the limit to about 0.27.
    const double topRate =
        out.rateAtC4 * std::pow(2.0, ((highestNote ? highestNote : NoteC4) - NoteC4) / 12.0);
    const double limit = std::min(0.45, TopHz / topRate); // cycles per frame
    Noise noise(seed);

    for (const Oscillator& o : oscillators)
        addOscillator(out.frames, t, o, limit, loopFrames, sweepFrames, noise);
    if (t.sub > 0)
        addSub(out.frames, t, loopFrames);
    if (t.attack)
        addAttack(out.frames, *t.attack, out.rateAtC4, attackFrames, noise);
    return out;
}

} // namespace tunes
