/*
 * Renders a drum hit by mixing a swept sine and filtered noise into one buffer. renderHit fills
 * the buffer with silence, and addBody and addNoise add to it, so either part can be absent.
 * finish runs last because it needs the peak of the whole mix and fades its end.
 */
#include "hit_synth.h"

#include "filters.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace tunes {
namespace {

void addBody(std::vector<double>& out, const HitBody& b, double rate)
{
    double phase = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = double(n) / rate;
        const double hz = b.endHz + (b.startHz - b.endHz) * std::exp(-t / b.sweep);
        out[n] += b.level * std::exp(-t / b.decay) * std::sin(2.0 * std::numbers::pi * phase);
        // Phase is summed step by step, in cycles, because the pitch moves; the current pitch
        // times t would not follow the sweep. Dropping whole cycles keeps the value within 0..1.
        phase += hz / rate;
        phase -= std::floor(phase);
    }
}

// Level of a noise burst train at time t: short bursts, the last one rings out.
double burstLevel(const HitNoise& n, double t)
{
    // With 3 bursts 0.01 s apart, t = 0.012 falls in burst 1, 0.002 s after its start, and fades
    // with 0.0035 s. Once the last burst is reached the index stays there and the full decay
    // applies.
    const int burst = n.gap > 0 ? std::min(n.bursts - 1, static_cast<int>(t / n.gap)) : 0;
    const double since = t - burst * n.gap;
    const double decay = burst == n.bursts - 1 ? n.decay : n.gap * 0.35;
    return std::exp(-since / decay);
}

void addNoise(std::vector<double>& out, const HitNoise& n, double rate, unsigned seed)
{
    Noise white(seed);
    std::optional<Biquad> high, low;
    if (n.highpassHz > 0)
        high = Biquad::highpass(n.highpassHz, rate);
    if (n.lowpassHz > 0)
        low = Biquad::lowpass(n.lowpassHz, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = white.bipolar();
        if (high)
            x = high->run(x);
        if (low)
            x = low->run(x);
        out[i] += n.level * burstLevel(n, double(i) / rate) * x;
    }
}

// Soft saturation, then a short fade so the one-shot ends on zero.
void finish(std::vector<double>& out, double drive, double rate)
{
    if (drive != 1.0) {
        double peak = 1e-9;
        for (double v : out)
            peak = std::max(peak, std::abs(v));
        // Scaling by the peak first makes drive act alike on quiet and loud mixes; the division
        // brings the peak back to 1.
        for (double& v : out)
            v = std::tanh(drive * v / peak) / std::tanh(drive);
    }
    // 5 ms, or 110 frames at 22050 Hz, but at most a quarter of the sound. The loop counts back
    // from the last frame, which is multiplied by 0.
    const std::size_t fade = std::min(out.size() / 4, static_cast<std::size_t>(0.005 * rate));
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *=
            0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fade));
}

} // namespace

RenderedSample renderHit(const HitSource& hit, unsigned seed)
{
    RenderedSample out;
    out.rateAtC4 = hit.rate;
    out.frames.assign(static_cast<std::size_t>(std::lround(hit.length * hit.rate)), 0.0);
    if (hit.body)
        addBody(out.frames, *hit.body, hit.rate);
    if (hit.noise)
        addNoise(out.frames, *hit.noise, hit.rate, seed);
    finish(out.frames, hit.drive, hit.rate);
    return out;
}

} // namespace tunes
