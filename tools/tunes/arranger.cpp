/*
 * Turns a Score into XM patterns, a play order and the highest pitch per instrument. arrange
 * checks the instruments, lets layOut place each pattern's track events, and then fits shuffle,
 * level and channel panning into columns the events left free. Names are resolved to indexes on
 * the way. Whatever does not fit raises a ScoreError with the score line to blame, so the caller
 * gets a complete Arrangement or none.
 */
#include "arranger.h"

#include "score_error.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tunes {
namespace {

// The map points into the given vector, which must therefore outlive it and not be resized
// meanwhile.
template <typename T>
std::map<std::string, const T*> byName(const std::vector<T>& items, const char* what)
{
    std::map<std::string, const T*> map;
    for (const T& item : items)
        if (!map.emplace(item.name, &item).second)
            throw ScoreError(item.line,
                             std::string(what) + " '" + item.name + "' is defined twice");
    return map;
}

// Later code uses number - 1 as an index, so a gap or a swapped pair cannot be allowed.
void checkInstruments(const Score& score)
{
    for (std::size_t i = 0; i < score.instruments.size(); ++i)
        if (score.instruments[i].number != static_cast<int>(i) + 1)
            throw ScoreError(score.instruments[i].line,
                             "instruments must be numbered 1, 2, 3 ... in order");
    if (score.instruments.empty())
        throw ScoreError(1, "a score needs at least one instrument");
}

// Applies one use's transposition and volume to a copy of the event, leaving the track intact for
// its other uses. Only notes 1 to 96 are changed; a key-off or a bare effect passes through.
XmCell placed(const TrackEvent& ev, const TrackUse& use, int instrumentCount)
{
    XmCell c = ev.cell;
    if (c.instrument > instrumentCount)
        throw ScoreError(ev.line, "instrument " + std::to_string(c.instrument) + " is not defined");
    if (c.note >= 1 && c.note <= 96) {
        // Computed as an int so that a result below 1 or above 96 is caught before it is narrowed
        // to a byte.
        const int moved = c.note + use.transpose;
        if (moved < 1 || moved > 96)
            throw ScoreError(ev.line, "transposing by " + std::to_string(use.transpose) +
                                          " leaves the note range");
        c.note = static_cast<std::uint8_t>(moved);
        if (use.volume) {
            // Volume bytes 0x10 to 0x50 mean 0 to 64; with any other byte the note counts as 64.
            // The 32 rounds to nearest: 0x31 is 33, scaled by 32 gives 16.5, rounded to 17 and
            // stored as 0x21.
            const int own = c.volume >= 0x10 && c.volume <= 0x50 ? c.volume - 0x10 : 64;
            c.volume = static_cast<std::uint8_t>(0x10 + (own * *use.volume + 32) / 64);
        }
    }
    return c;
}

XmPattern layOut(const PatternDef& def, const std::map<std::string, const Track*>& tracks,
                 int channels, int instrumentCount)
{
    XmPattern out;
    out.rows = def.rows;
    // Cells are stored row by row, so a cell's index is row * channels + ch throughout.
    out.cells.assign(static_cast<std::size_t>(def.rows * channels), XmCell{});
    for (int ch = 0; ch < channels; ++ch) {
        const auto& uses = def.channels[static_cast<std::size_t>(ch)];
        int start = 0;
        for (const TrackUse& use : uses) {
            const auto found = tracks.find(use.track);
            if (found == tracks.end())
                throw ScoreError(def.line, "pattern '" + def.name + "' uses unknown track '" +
                                               use.track + "'");
            const Track& track = *found->second;
            for (const TrackEvent& ev : track.events) {
                // The delay moves the events but not start, so the next track still begins on its
                // usual row. Late events can therefore reach into that track's rows, where the
                // check for two events on one cell applies.
                const int row = start + ev.row + use.delay;
                if (row >= def.rows && ev.cell.note == KeyOff)
                    throw ScoreError(ev.line, "delayed by " + std::to_string(use.delay) +
                                                  " rows this key-off leaves pattern '" + def.name +
                                                  "' and its note would hang");
                // Other events pushed past the end are dropped; only a lost key-off is an error.
                if (row >= def.rows)
                    continue;
                XmCell& cell = out.cells[static_cast<std::size_t>(row * channels + ch)];
                if (!cell.empty())
                    throw ScoreError(ev.line, "two events meet on row " + std::to_string(row) +
                                                  " of channel " + std::to_string(ch + 1) +
                                                  " in pattern '" + def.name + "'");
                cell = placed(ev, use, instrumentCount);
            }
            start += track.rows;
        }
        // A channel without tracks stays silent, but one that has any must fill the pattern
        // exactly, delays not counted.
        if (!uses.empty() && start != def.rows)
            throw ScoreError(def.line, "channel " + std::to_string(ch + 1) + " of pattern '" +
                                           def.name + "' has " + std::to_string(start) +
                                           " rows of tracks, the pattern " +
                                           std::to_string(def.rows));
    }
    return out;
}

// A free effect column on `row` for a song-wide effect, preferring an empty
// cell, and never where a panned channel would still need that column.
XmCell* freeEffectCell(XmPattern& p, int channels, int row,
                       const std::vector<std::optional<int>>& pans)
{
    // The list may be shorter than the channel count, and missing entries mean no panning. The
    // optional itself is tested, so a pan of 0 still counts.
    const auto panned = [&](int ch) {
        return ch < static_cast<int>(pans.size()) && pans[static_cast<std::size_t>(ch)];
    };
    XmCell* free = nullptr;
    // Searches from the last channel down and stops at the first empty cell. A usable cell that
    // holds something is kept as a fallback, and only an empty one replaces it.
    for (int ch = channels - 1; ch >= 0 && !(free && free->empty()); --ch) {
        XmCell& c = p.cells[static_cast<std::size_t>(row * channels + ch)];
        const bool effectFree = c.effect == 0 && c.param == 0;
        // panChannel runs later and needs one free column beside each instrument, so the effect
        // column may be taken here only if the volume column is still open.
        const bool panFits = !c.instrument || !panned(ch) || c.volume == 0;
        if (effectFree && panFits && (!free || c.empty()))
            free = &c;
    }
    return free;
}

void putEffect(XmPattern& p, int channels, int row, const std::vector<std::optional<int>>& pans,
               const PatternDef& def, std::uint8_t effect, int param, const char* what)
{
    XmCell* free = freeEffectCell(p, channels, row, pans);
    if (!free)
        throw ScoreError(def.line, "pattern '" + def.name + "', row " + std::to_string(row) +
                                       ": no free effect column for the " + what);
    free->effect = effect;
    free->param = static_cast<std::uint8_t>(param);
}

// A shuffle is a speed change on every row, long then short: F0a on the even
// rows, F0b on the odd ones.
void shuffleRows(XmPattern& p, int channels, std::pair<int, int> ticks,
                 const std::vector<std::optional<int>>& pans, const PatternDef& def)
{
    // This uses an effect column on every row, so a level on row 0 needs a second free one.
    for (int row = 0; row < p.rows; ++row)
        putEffect(p, channels, row, pans, def, 0x0F, row % 2 ? ticks.second : ticks.first,
                  "shuffle");
}

// XM keeps panning per sample, and every note naming an instrument resets
// it; so a channel's own panning rides along on each such note.
void panChannel(XmPattern& p, int channels, int channel, int pan, const PatternDef& def)
{
    for (int row = 0; row < p.rows; ++row) {
        XmCell& c = p.cells[static_cast<std::size_t>(row * channels + channel)];
        if (!c.instrument)
            continue;
        // The effect column is preferred because it holds the full value, while the volume column
        // has only 16 steps: pan 200 is stored as 200 in the first and as 0xCC in the second.
        if (c.effect == 0 && c.param == 0) {
            c.effect = 0x08;
            c.param = static_cast<std::uint8_t>(pan);
        } else if (c.volume == 0) {
            c.volume = static_cast<std::uint8_t>(0xC0 + pan / 16);
        } else {
            throw ScoreError(def.line, "pattern '" + def.name + "', row " + std::to_string(row) +
                                           ", channel " + std::to_string(channel + 1) +
                                           ": no free column for the channel's panning");
        }
    }
}

// Highest pitch each instrument reaches in play order, arpeggio steps included,
// so its sample can be band-limited for that pitch.
std::vector<int> highestNotes(const Arrangement& a, int channels, int instrumentCount)
{
    std::vector<int> highest(static_cast<std::size_t>(instrumentCount), 0);
    // Holds the instrument last named on each channel, 0 for none yet. It carries over between
    // patterns, which is why the walk follows the play order and not the pattern list.
    std::vector<int> current(static_cast<std::size_t>(channels), 0);
    for (int p : a.order) {
        const XmPattern& pattern = a.patterns[static_cast<std::size_t>(p)];
        for (int row = 0; row < pattern.rows; ++row)
            for (int ch = 0; ch < channels; ++ch) {
                const XmCell& c = pattern.cells[static_cast<std::size_t>(row * channels + ch)];
                int& ins = current[static_cast<std::size_t>(ch)];
                if (c.instrument)
                    ins = c.instrument;
                if (ins == 0 || c.note < 1 || c.note > 96)
                    continue;
                // With effect 0 the parameter's two halves are semitone offsets, so 0x47 reaches 7
                // above the note. The result may exceed 96, and an instrument that never sounds
                // stays at 0.
                const int arpeggio = c.effect == 0 ? std::max(c.param >> 4, c.param & 0x0F) : 0;
                int& top = highest[static_cast<std::size_t>(ins - 1)];
                top = std::max(top, c.note + arpeggio);
            }
    }
    return highest;
}

} // namespace

Arrangement arrange(const Score& score)
{
    checkInstruments(score);
    const auto tracks = byName(score.tracks, "track");
    byName(score.patterns, "pattern"); // only to reject a name given twice
    const int instrumentCount = static_cast<int>(score.instruments.size());

    Arrangement a;
    std::map<std::string, int> index;
    for (const PatternDef& def : score.patterns) {
        index[def.name] = static_cast<int>(a.patterns.size());
        a.patterns.push_back(layOut(def, tracks, score.channels, instrumentCount));
        // Shuffle and level go in before the panning because they can only use an effect column,
        // whereas panning can fall back to the volume column.
        if (score.shuffle)
            shuffleRows(a.patterns.back(), score.channels, *score.shuffle, score.channelPan, def);
        if (def.level) // Gxx: the section's level, the same however it is reached
            putEffect(a.patterns.back(), score.channels, 0, score.channelPan, def, 0x10, *def.level,
                      "level");
        for (std::size_t ch = 0; ch < score.channelPan.size(); ++ch)
            if (score.channelPan[ch])
                panChannel(a.patterns.back(), score.channels, static_cast<int>(ch),
                           *score.channelPan[ch], def);
    }
    if (score.order.empty())
        throw ScoreError(score.orderLine, "the score has no order");
    for (const std::string& name : score.order) {
        const auto it = index.find(name);
        if (it == index.end())
            throw ScoreError(score.orderLine, "the order names unknown pattern '" + name + "'");
        a.order.push_back(it->second);
    }
    for (const PatternDef& def : score.patterns)
        if (std::find(score.order.begin(), score.order.end(), def.name) == score.order.end())
            throw ScoreError(def.line, "pattern '" + def.name + "' is never played");
    // restart counts from 0, so a value equal to the order's length is already outside.
    if (score.restart >= static_cast<int>(score.order.size()))
        throw ScoreError(score.orderLine, "restart must point into the order");
    // Needs the finished order and the final cells, so it comes after all placement.
    a.highestNote = highestNotes(a, score.channels, instrumentCount);
    return a;
}

} // namespace tunes
