/*
 * Assembles a module from a score. The arrangement comes first, because it yields the patterns and
 * also the highest note that each instrument is made for.
 */
#include "tune_builder.h"

#include "arranger.h"
#include "sample_maker.h"

namespace tunes {

XmModule buildModule(const Score& score)
{
    Arrangement arrangement = arrange(score);
    XmModule m;
    m.title = score.title;
    m.tracker = "Velmoran tunegen";
    m.channels = score.channels;
    m.speed = score.speed;
    m.bpm = score.bpm;
    m.restart = score.restart;
    m.order = std::move(arrangement.order);
    m.patterns = std::move(arrangement.patterns);
    // Instrument numbers count from 1, the highestNote table from 0.
    for (const InstrumentDef& def : score.instruments)
        m.instruments.push_back(
            makeInstrument(def, arrangement.highestNote[static_cast<std::size_t>(def.number - 1)]));
    return m;
}

} // namespace tunes
