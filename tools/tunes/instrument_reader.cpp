/*
 * Turns one instrument block of a score into an InstrumentDef, checking ranges and combinations on
 * the way. readInstrument looks at the first word of each line and passes the rest to the reader
 * for that setting. The sound is built up as either a tone or a hit: 'wave' or 'hit' creates it,
 * and the lines that refine it must follow. Rules about the block as a whole are checked after its
 * last line, and then the chosen sound goes into def.source.
 */
#include "instrument_reader.h"

#include "score_error.h"

#include <cmath>
#include <map>

namespace tunes {
namespace {

Wave waveNamed(WordReader& in)
{
    const std::map<std::string, Wave> names{
        {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"square", Wave::Square},
        {"pulse", Wave::Pulse}, {"saw", Wave::Saw},
    };
    const std::string name = in.word("waveform");
    const auto it = names.find(name);
    // fail must not return, or the line after it would dereference names.end().
    if (it == names.end())
        in.fail("unknown waveform '" + name + "' (sine, triangle, square, pulse, saw)");
    return it->second;
}

// Settings may come in any order and a repeated one overrides the earlier value, so the checks
// that combine two of them wait until the loop is done.
ToneSource readWave(WordReader& in)
{
    ToneSource t;
    t.wave = waveNamed(in);
    while (!in.done()) {
        if (in.take("duty"))
            t.duty = in.number("duty", 0.01, 0.99);
        else if (in.take("pwm"))
            t.pwm = in.number("pwm", 0, 0.49);
        else if (in.take("cycle"))
            t.cycle = in.integer("cycle", 8, 4096);
        else if (in.take("loop"))
            t.loopCycles = in.integer("loop", 1, 1024);
        else if (in.take("voices"))
            t.voices = in.integer("voices", 1, 7);
        else if (in.take("detune"))
            t.detune = in.integer("detune", 0, 16);
        else if (in.take("sub"))
            t.sub = in.number("sub", 0, 4);
        else
            in.fail("unknown wave setting '" + in.peek() + "'");
    }
    // The sub runs an octave down and completes half as many cycles: 16 loop cycles hold 8 of it,
    // but 15 would hold 7.5 and the loop would not join cleanly.
    if (t.sub > 0 && t.loopCycles % 2 != 0)
        in.fail("a sub oscillator needs an even loop");
    // The duty swings by pwm to both sides. A duty of 0.25 with pwm 0.2 covers 0.05 to 0.45 and
    // passes, while pwm 0.25 reaches 0 and is refused.
    if (t.pwm > 0 && (t.wave != Wave::Pulse || t.duty - t.pwm <= 0 || t.duty + t.pwm >= 1))
        in.fail("pwm needs a pulse wave whose duty stays inside 0..1");
    return t;
}

// The 'ms' suffix is optional, so 120 and 120ms both give 120.
double milliseconds(WordReader& in)
{
    const std::string word = in.word("time");
    std::string_view w = word;
    if (w.ends_with("ms"))
        w.remove_suffix(2);
    const auto value = parseNumber(w);
    if (!value || *value < 0 || *value > 60000)
        in.fail("time must be milliseconds, like 120ms");
    return *value;
}

// Changes the tone in place. 'filter 40 -> 8 in 300ms q 2' sweeps from harmonic 40 down to 8;
// without the arrow both ends get the same value and the cutoff stands still. The parts have a
// fixed order, with q last.
void readFilter(WordReader& in, ToneSource& t)
{
    // The lower limit of 0.5 keeps clear of 0, which stands for an open filter.
    t.cutoffFrom = t.cutoffTo = in.number("cutoff", 0.5, 512);
    if (in.take("->")) {
        t.cutoffTo = in.number("cutoff", 0.5, 512);
        if (!in.take("in"))
            in.fail("a cutoff sweep needs 'in <time>ms'");
        t.sweepMs = milliseconds(in);
    }
    if (in.take("q"))
        t.resonance = in.number("q", 0.5, 20);
    in.finish();
}

ToneLayer readLayer(WordReader& in)
{
    ToneLayer l;
    l.wave = waveNamed(in);
    while (!in.done()) {
        if (in.take("duty"))
            l.duty = in.number("duty", 0.01, 0.99);
        else if (in.take("level"))
            l.level = in.number("level", 0, 4);
        else if (in.take("octave"))
            l.octave = in.integer("octave", -1, 2);
        else
            in.fail("unknown layer setting '" + in.peek() + "'");
    }
    return l;
}

// Decay is in milliseconds here, while the decay of a hit's body or noise is read in seconds.
AttackNoise readAttack(WordReader& in)
{
    if (!in.take("noise"))
        in.fail("an attack is 'attack noise <level> decay <time>ms [highpass <Hz>]'");
    AttackNoise a;
    a.level = in.number("attack level", 0, 4);
    while (!in.done()) {
        if (in.take("decay"))
            a.decayMs = milliseconds(in);
        else if (in.take("highpass"))
            a.highpassHz = in.number("highpass", 10, 40000);
        else
            in.fail("unknown attack setting '" + in.peek() + "'");
    }
    return a;
}

HitSource readHit(WordReader& in)
{
    HitSource h;
    while (!in.done()) {
        if (in.take("rate"))
            h.rate = in.integer("rate", 4000, 96000);
        else if (in.take("length"))
            h.length = in.number("length", 0.005, 4);
        else
            in.fail("unknown hit setting '" + in.peek() + "'");
    }
    return h;
}

HitBody readBody(WordReader& in)
{
    HitBody b;
    b.startHz = b.endHz = in.number("pitch", 10, 20000);
    if (in.take("->"))
        b.endHz = in.number("pitch", 10, 20000);
    while (!in.done()) {
        if (in.take("sweep"))
            b.sweep = in.number("sweep", 0.0001, 10);
        else if (in.take("decay"))
            b.decay = in.number("decay", 0.0001, 10);
        else if (in.take("level"))
            b.level = in.number("level", 0, 10);
        else
            in.fail("unknown body setting '" + in.peek() + "'");
    }
    return b;
}

// A filter that is not mentioned keeps its 0, which addNoise takes as off.
HitNoise readNoise(WordReader& in)
{
    HitNoise n;
    while (!in.done()) {
        if (in.take("decay"))
            n.decay = in.number("decay", 0.0001, 10);
        else if (in.take("level"))
            n.level = in.number("level", 0, 10);
        else if (in.take("lowpass"))
            n.lowpassHz = in.number("lowpass", 10, 40000);
        else if (in.take("highpass"))
            n.highpassHz = in.number("highpass", 10, 40000);
        else if (in.take("bursts"))
            n.bursts = in.integer("bursts", 1, 8);
        else if (in.take("gap"))
            n.gap = in.number("gap", 0, 1);
        else
            in.fail("unknown noise setting '" + in.peek() + "'");
    }
    return n;
}

// Reads points such as '0:64 20:32 60:0', then an optional sustain and an optional loop, in that
// order. Both refer to points by index from 0, so 'sustain 1' means the point at tick 20, not tick
// 1.
Envelope readEnvelope(WordReader& in)
{
    Envelope e;
    while (!in.done() && in.peek() != "sustain" && in.peek() != "loop") {
        const std::string point = in.word("point");
        // Without a colon, substr takes the whole word as the tick and value stays empty, so the
        // check below refuses the point.
        const auto colon = point.find(':');
        const auto tick = parseNumber(std::string_view(point).substr(0, colon));
        const auto value = colon == std::string::npos
                               ? std::nullopt
                               : parseNumber(std::string_view(point).substr(colon + 1));
        // The casts to int would cut off a fraction, so a point like 1.5:64 is refused instead.
        const bool whole =
            tick && value && *tick == std::floor(*tick) && *value == std::floor(*value);
        if (!whole || *tick < 0 || *tick > 65535 || *value < 0 || *value > 64)
            in.fail("envelope points are tick:value with value 0..64, not '" + point + "'");
        const EnvelopePoint next{static_cast<int>(*tick), static_cast<int>(*value)};
        // The first point must sit at tick 0, and each later one must lie strictly after its
        // predecessor, so two points can't share a tick.
        if (e.points.empty() ? next.tick != 0 : next.tick <= e.points.back().tick)
            in.fail("envelope ticks start at 0 and rise");
        e.points.push_back(next);
    }
    // For an empty list last is -1, so this check has to precede the ranges 0..last below.
    const int last = static_cast<int>(e.points.size()) - 1;
    if (e.points.empty() || last >= 12)
        in.fail("an envelope has 1..12 points");
    if (in.take("sustain"))
        e.sustain = in.integer("sustain point", 0, last);
    if (in.take("loop")) {
        // The start is stored first because it is the lower limit for the end; both may name the
        // same point.
        e.loopStart = in.integer("loop start point", 0, last);
        e.loopEnd = in.integer("loop end point", *e.loopStart, last);
    }
    in.finish();
    return e;
}

AutoVibrato readVibrato(WordReader& in)
{
    const std::map<std::string, int> shapes{
        {"sine", 0}, {"square", 1}, {"rampdown", 2}, {"rampup", 3}};
    AutoVibrato v;
    const std::string shape = in.word("vibrato shape");
    if (!shapes.contains(shape))
        in.fail("vibrato shape is sine, square, rampdown or rampup");
    v.waveform = shapes.at(shape);
    while (!in.done()) {
        if (in.take("sweep"))
            v.sweep = in.integer("sweep", 0, 255);
        else if (in.take("depth"))
            v.depth = in.integer("depth", 0, 15);
        else if (in.take("rate"))
            v.rate = in.integer("rate", 0, 63);
        else
            in.fail("unknown vibrato setting '" + in.peek() + "'");
    }
    return v;
}

} // namespace

// Builds the definition from the head line and the lines up to 'end'. A mistake in one setting is
// reported on its own line, one in the block as a whole on the head line.
InstrumentDef readInstrument(const TextLine& head, const std::vector<TextLine>& body)
{
    InstrumentDef def;
    WordReader h(head, 1);
    def.number = h.integer("instrument number", 1, 128);
    def.name = h.rest();
    if (def.name.size() > 22)
        h.fail("an XM instrument name holds 22 characters");
    def.line = head.number;
    // Seeding from the number gives instruments different noise by default; a 'seed' line
    // overrides it.
    def.seed = static_cast<unsigned>(def.number);

    std::optional<ToneSource> tone;
    std::optional<HitSource> hit;
    // Returns the tone to refine, or fails when no 'wave' line has come yet, which enforces the
    // order of lines in one place.
    auto needTone = [&](WordReader& in) -> ToneSource& {
        if (!tone)
            in.fail("'wave' must come before its filter, layer and attack");
        return *tone;
    };
    auto needHit = [&](WordReader& in) -> HitSource& {
        if (!hit)
            in.fail("'hit' must come before its body, noise and drive");
        return *hit;
    };

    for (const TextLine& line : body) {
        WordReader in(line, 1);
        const std::string& key = line.words[0];
        // A second 'wave' line replaces the whole tone, including any filter, layer and attack
        // read before it.
        if (key == "wave")
            tone = readWave(in);
        else if (key == "filter")
            readFilter(in, needTone(in));
        else if (key == "layer") {
            ToneSource& t = needTone(in);
            t.layer = readLayer(in);
            // Checked here because readLayer doesn't see loopCycles. As with the sub, an octave
            // down halves the number of cycles in the loop.
            if (t.layer->octave < 0 && t.loopCycles % 2 != 0)
                in.fail("a layer an octave down needs an even loop");
        } else if (key == "attack")
            needTone(in).attack = readAttack(in);
        else if (key == "hit")
            hit = readHit(in);
        else if (key == "body")
            needHit(in).body = readBody(in);
        else if (key == "noise")
            needHit(in).noise = readNoise(in);
        else if (key == "drive")
            needHit(in).drive = in.number("drive", 0.1, 20);
        else if (key == "bits") {
            // The range alone would let 9 to 15 through.
            def.bits = in.integer("bits", 8, 16);
            if (def.bits != 8 && def.bits != 16)
                in.fail("bits is 8 or 16");
        } else if (key == "volume")
            def.volume = in.integer("volume", 0, 64);
        else if (key == "pan")
            def.pan = in.integer("pan", 0, 255);
        else if (key == "level")
            def.level = in.number("level", 0.01, 1.0);
        else if (key == "seed")
            def.seed = static_cast<unsigned>(in.integer("seed", 1, 1 << 30));
        else if (key == "envelope")
            def.envelope = readEnvelope(in);
        else if (key == "fadeout")
            def.fadeout = in.integer("fadeout", 0, 4095);
        else if (key == "vibrato")
            def.vibrato = readVibrato(in);
        else
            throw ScoreError(line.number, "unknown instrument setting '" + key + "'");
        // Settings with a single value, like volume or pan, don't look past it; this call rejects
        // extra words after them.
        in.finish();
    }
    if (tone.has_value() == hit.has_value())
        throw ScoreError(head.number,
                         "instrument '" + def.name + "' needs exactly one of 'wave' or 'hit'");
    if (hit && !hit->body && !hit->noise)
        throw ScoreError(head.number, "hit '" + def.name + "' needs a body or noise");
    // A highpass at or above half the sample rate leaves only what folds back
    // against that limit, where it rings at one pitch.
    if (hit && hit->noise && hit->noise->highpassHz >= hit->rate / 2.0)
        throw ScoreError(head.number, "hit '" + def.name + "' has a highpass at " +
                                          std::to_string(int(hit->noise->highpassHz)) +
                                          " Hz, not below half its rate");
    // The alternative stored in source later decides which synthesiser renders the instrument.
    if (tone)
        def.source = *tone;
    else
        def.source = *hit;
    return def;
}

} // namespace tunes
