/*
 * Simulates a tracker to learn which pitches are heard on each row. For each row the player
 * settles the speed, then lets each channel read its cell and step through the ticks, sliding,
 * testing the level and counting the ticks on which a pitch sounds. A voice per channel carries
 * pitch, volume, envelope position and effect memories from row to row, so rows must be played in
 * song order.
 */
#include "note_player.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tunetest {
namespace {

constexpr int KeyOff = 97;
constexpr double AudibleLevel = 0.1;

struct Voice {
    bool on = false;
    double pitch = 0;
    double target = 0;
    int instrument = 0; // 1-based, 0 = none yet
    double volume = 64;
    int ticks = 0;
    bool keyedOff = false;
    double fade = 1.0;
    // The pitch slide memories count sixteenths of a semitone per tick; an effect with parameter 0
    // reuses the stored value.
    int portaMemory = 0;
    int upMemory = 0;
    int downMemory = 0;
    int volumeSlideMemory = 0;
    bool gliding = false; // the last row slid toward `target`
};

class Player {
public:
    explicit Player(const Song& song)
        : song_(song), voices_(std::size_t(song.channels)), speed_(song.speed)
    {
    }

    PlayedRow play(int orderIndex, int row)
    {
        const Pattern& pattern = song_.patterns[std::size_t(song_.order[std::size_t(orderIndex)])];
        PlayedRow out{orderIndex, row, std::vector<std::set<int>>(voices_.size()),
                      std::vector<bool>(voices_.size(), false),
                      std::vector<bool>(voices_.size(), false)};
        // Speed changes are read from all channels before any plays, so one in the last channel
        // already sets the tick count of the first.
        for (int c = 0; c < song_.channels; ++c) {
            const Cell& cell = pattern.at(row, c, song_.channels);
            if (cell.effect == 0xF && cell.param > 0 && cell.param < 0x20)
                speed_ = cell.param;
        }
        for (int c = 0; c < song_.channels; ++c) {
            const Cell& cell = pattern.at(row, c, song_.channels);
            Voice& v = voices_[std::size_t(c)];
            const bool porta = cell.effect == 0x3 || cell.volume >= 0xF0;
            // Taken before playChannel, which may move the pitch or replace the voice. A cell with
            // a note or key-off does not count as cutting the glide short.
            out.glideCutShort[std::size_t(c)] =
                v.on && v.gliding && v.pitch != v.target && !porta && cell.note == 0;
            out.pitches[std::size_t(c)] = playChannel(v, cell);
            v.gliding = porta;
            out.chord[std::size_t(c)] =
                cell.effect == 0 && cell.param != 0 && out.pitches[std::size_t(c)].size() > 1;
        }
        return out;
    }

private:
    const Instrument* instrumentOf(const Voice& v) const
    {
        if (v.instrument < 1 || v.instrument > int(song_.instruments.size()))
            return nullptr;
        return &song_.instruments[std::size_t(v.instrument - 1)];
    }

    // The order matters: an instrument number loads its default volume first, a new voice takes
    // that volume over, and the volume column and then effect C may override it.
    void startRow(Voice& v, const Cell& cell)
    {
        const bool porta = cell.effect == 0x3 || cell.volume >= 0xF0;
        if (cell.instrument > 0) {
            v.instrument = cell.instrument;
            if (const Instrument* ins = instrumentOf(v))
                v.volume = ins->volume;
        }
        if (cell.note >= 1 && cell.note <= 96) {
            // With a voice already on, the note only sets where the glide goes; the envelope and
            // fade run on.
            if (porta && v.on) {
                v.target = cell.note;
            } else {
                v = Voice{true,
                          double(cell.note),
                          double(cell.note),
                          v.instrument,
                          v.volume,
                          0,
                          false,
                          1.0,
                          v.portaMemory,
                          v.upMemory,
                          v.downMemory,
                          v.volumeSlideMemory,
                          false};
            }
        } else if (cell.note == KeyOff) {
            v.keyedOff = true;
            // An instrument with an envelope sounds on while it fades; without one the note stops
            // at once.
            const Instrument* ins = instrumentOf(v);
            if (!ins || !ins->envelopeOn)
                v.on = false;
        }
        if (cell.volume >= 0x10 && cell.volume <= 0x50)
            v.volume = cell.volume - 0x10;
        if (cell.effect == 0xC)
            v.volume = std::min<int>(cell.param, 64);
        if (cell.effect == 0x1 && cell.param)
            v.upMemory = cell.param;
        if (cell.effect == 0x2 && cell.param)
            v.downMemory = cell.param;
        if (cell.effect == 0x3 && cell.param)
            v.portaMemory = cell.param;
        // The volume column's digit fills the high half of the same memory: 0xF3 stores 48, three
        // semitones a tick.
        if (cell.volume >= 0xF0 && (cell.volume & 0xF))
            v.portaMemory = (cell.volume & 0xF) * 16;
        if (cell.effect == 0xA && cell.param)
            v.volumeSlideMemory = cell.param;
    }

    void slide(Voice& v, const Cell& cell)
    {
        if (cell.effect == 0x1)
            v.pitch += v.upMemory / 16.0;
        if (cell.effect == 0x2)
            v.pitch -= v.downMemory / 16.0;
        if (cell.effect == 0x3 || cell.volume >= 0xF0) {
            const double step = v.portaMemory / 16.0;
            // Stopping at the target itself, never beyond it, leaves an exact value that the glide
            // check in play can compare with !=.
            v.pitch = v.pitch < v.target ? std::min(v.target, v.pitch + step)
                                         : std::max(v.target, v.pitch - step);
        }
        if (cell.effect == 0xA) {
            const int up = v.volumeSlideMemory >> 4, down = v.volumeSlideMemory & 0xF;
            v.volume += up ? up : -down;
        }
        if (cell.volume >= 0x60 && cell.volume <= 0x6F)
            v.volume -= cell.volume & 0xF;
        if (cell.volume >= 0x70 && cell.volume <= 0x7F)
            v.volume += cell.volume & 0xF;
        v.volume = std::clamp(v.volume, 0.0, 64.0);
    }

    std::set<int> playChannel(Voice& v, const Cell& cell)
    {
        startRow(v, cell);
        const Instrument* ins = instrumentOf(v);
        std::map<int, int> ticksAt; // pitch -> ticks it sounded this row
        for (int tick = 0; tick < speed_; ++tick) {
            // No slide on the first tick: at speed 6 a row slides 5 times.
            if (tick > 0)
                slide(v, cell);
            if (v.on && ins && ins->pitched) {
                const double level =
                    v.volume / 64.0 * ins->envelopeAt(v.ticks, v.keyedOff) * v.fade;
                if (level >= AudibleLevel) {
                    const int base = int(std::lround(v.pitch));
                    ++ticksAt[base];
                    // The notes do not take turns tick by tick: with 0x47 the base, +4 and +7
                    // semitones all gain a count on the same tick.
                    if (cell.effect == 0 && cell.param) { // an arpeggio sounds its chord
                        ++ticksAt[base + (cell.param >> 4)];
                        ++ticksAt[base + (cell.param & 0xF)];
                    }
                }
            }
            ++v.ticks;
            // At a fadeout of 4096 each tick takes off an eighth, so the note is silent after 8
            // ticks.
            if (v.keyedOff && ins && ins->envelopeOn)
                v.fade = std::max(0.0, v.fade - ins->fadeout / 32768.0);
        }
        std::set<int> sounding;
        // A pitch needs a third of the row's ticks, 2 at speed 6, so one that a slide merely
        // brushes is left out.
        for (const auto& [pitch, ticks] : ticksAt)
            if (3 * ticks >= speed_)
                sounding.insert(pitch);
        return sounding;
    }

    const Song& song_;
    std::vector<Voice> voices_;
    int speed_;
};

} // namespace

std::vector<PlayedRow> playPassAndLoop(const Song& song)
{
    Player player(song);
    std::vector<PlayedRow> rows;
    const auto playOrders = [&](int from) {
        for (int o = from; o < int(song.order.size()); ++o)
            for (int r = 0; r < song.patterns[std::size_t(song.order[std::size_t(o)])].rows; ++r)
                rows.push_back(player.play(o, r));
    };
    playOrders(0);
    // The same player goes on, so notes still held at the end sound into the loop.
    playOrders(song.restart);
    return rows;
}

} // namespace tunetest
