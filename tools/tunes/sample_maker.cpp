/*
 * Renders an instrument's sound and packs it into an XM instrument. makeInstrument gets the frames
 * from the tone or hit synthesiser through render, scales them to integers with quantise and
 * derives the tuning from the rate at which C-4 must play them. Its errors carry the instrument's
 * line in the score.
 */
#include "sample_maker.h"

#include "hit_synth.h"
#include "score_error.h"
#include "tone_synth.h"
#include "tuning.h"

#include <algorithm>
#include <cmath>

namespace tunes {
namespace {

// highestNote matters to tones only; a hit renders the same whatever notes play it.
RenderedSample render(const InstrumentDef& def, int highestNote)
{
    if (const auto* tone = std::get_if<ToneSource>(&def.source))
        return renderTone(*tone, highestNote, def.seed);
    return renderHit(std::get<HitSource>(def.source), def.seed);
}

std::vector<std::int16_t> quantise(const std::vector<double>& frames, double level, int bits)
{
    // The tiny floor keeps a silent sound from dividing by zero; it stays all zeros.
    double peak = 1e-12;
    for (double v : frames)
        peak = std::max(peak, std::abs(v));
    const double full = bits == 16 ? 32767.0 : 127.0;
    std::vector<std::int16_t> out;
    out.reserve(frames.size());
    // The loudest frame lands on level: 0.98 at 8 bits gives 0.98 * 127 = 124.46, stored as 124.
    for (double v : frames)
        out.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(v / peak * level, -1.0, 1.0) * full)));
    return out;
}

} // namespace

XmInstrument makeInstrument(const InstrumentDef& def, int highestNote)
{
    const RenderedSample sound = render(def, highestNote);
    if (sound.frames.empty())
        throw ScoreError(def.line, "instrument '" + def.name + "' renders no frames");

    XmInstrument ins;
    ins.name = def.name;
    ins.volumeEnvelope = def.envelope;
    ins.fadeout = def.fadeout;
    ins.vibrato = def.vibrato;

    XmSample& s = ins.sample;
    s.name = def.name;
    s.sixteenBit = def.bits == 16;
    s.frames = quantise(sound.frames, def.level, def.bits);
    s.loopStart = static_cast<std::uint32_t>(sound.loopStart);
    s.loopLength = static_cast<std::uint32_t>(sound.loopLength);
    s.volume = def.volume;
    s.pan = def.pan;

    const XmTuning tuning = nearestTuning(sound.rateAtC4);
    s.relativeNote = tuning.relativeNote;
    s.finetune = tuning.finetune;
    if (s.relativeNote < -96 || s.relativeNote > 95)
        throw ScoreError(def.line, "instrument '" + def.name +
                                       "' is pitched out of XM's range; change its cycle or rate");
    return ins;
}

} // namespace tunes
