/*
 * Turns the text of a score into a Score, line by line. readScore hands plain settings to
 * readHeaderLine and gathers each instrument, track or pattern block up to its 'end' for the
 * reader of that kind. Blocks are stored in the order they appear. Names are checked here for
 * their characters only, so an order or a pattern can refer to something defined further down.
 */
#include "score_reader.h"

#include "cell_text.h"
#include "instrument_reader.h"
#include "score_error.h"
#include "word_reader.h"

#include <algorithm>
#include <cctype>

namespace tunes {
namespace {

// Leaves out '+', '-', '@' and '>', which lets readTrackUse find the end of a track name at the
// first modifier.
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string readName(WordReader& in, const char* what)
{
    const std::string name = in.word(what);
    for (char c : name)
        if (!isNameChar(c))
            in.fail(std::string(what) + " may only use letters, digits and '_'");
    return name;
}

// Reads one track line, such as '4 C-4 3 48 A04': row, note, instrument, volume and effect. The
// last three can be dots, or be left off at the end of the line, and then keep the cell's
// defaults.
TrackEvent readEvent(const TextLine& line, int rows)
{
    WordReader in(line, 0);
    TrackEvent ev;
    ev.line = line.number;
    ev.row = in.integer("row", 0, rows - 1);

    const std::string noteText = in.word("note");
    const auto note = parseNote(noteText);
    if (!note)
        in.fail("'" + noteText + "' is not a note (C-4, F#3, Bb2, off, ---)");
    ev.cell.note = *note;

    if (!in.done() && in.peek() != "..")
        ev.cell.instrument = static_cast<std::uint8_t>(in.integer("instrument", 1, 128));
    else
        in.take("..");

    // XM's volume column stores a set volume as 0x10 to 0x50, so 48 becomes 0x40, and 0 becomes
    // 0x10 and stays distinct from an empty column.
    if (!in.done() && in.peek() != "..")
        ev.cell.volume = static_cast<std::uint8_t>(0x10 + in.integer("volume", 0, 64));
    else
        in.take("..");

    if (!in.done() && in.peek() != "...") {
        const std::string fx = in.word("effect");
        const auto effect = parseEffect(fx);
        if (!effect)
            in.fail("'" + fx + "' is not an effect (three characters, like A04)");
        ev.cell.effect = effect->type;
        ev.cell.param = effect->param;
    } else {
        in.take("...");
    }
    in.finish();
    return ev;
}

Track readTrack(const TextLine& head, const std::vector<TextLine>& body)
{
    WordReader h(head, 1);
    Track t;
    t.line = head.number;
    t.name = readName(h, "track name");
    t.rows = h.integer("track rows", 1, 256);
    h.finish();
    for (const TextLine& line : body) {
        TrackEvent ev = readEvent(line, t.rows);
        // Equal rows are refused too, so a track has at most one event per row.
        if (!t.events.empty() && ev.row <= t.events.back().row)
            throw ScoreError(line.number, "rows of a track must rise");
        t.events.push_back(ev);
    }
    return t;
}

// Splits text such as 'bass+12@48>2' into the track bass, 12 semitones up, volume 48 and a delay
// of 2 rows. Modifiers can come in any order; when one repeats, or '-' follows '+', the last one
// counts.
TrackUse readTrackUse(WordReader& in, const std::string& text)
{
    TrackUse use;
    std::size_t i = 0;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    use.track = text.substr(0, i);
    if (use.track.empty())
        in.fail("'" + text + "' does not start with a track name");
    while (i < text.size()) {
        const char mod = text[i++];
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // The limit of three digits also keeps stoi from overflowing.
        if (end == i || end - i > 3)
            in.fail("'" + text + "': a number of up to three digits must follow '" +
                    std::string(1, mod) + "'");
        const int value = std::stoi(text.substr(i, end - i));
        i = end;
        // A volume above 64 matches none of the branches and ends in the final else with its
        // message.
        if (mod == '+')
            use.transpose = value;
        else if (mod == '-')
            use.transpose = -value;
        else if (mod == '@' && value <= 64)
            use.volume = value;
        else if (mod == '>')
            use.delay = value;
        else
            in.fail("'" + text + "': use name+N, name-N, name@V (V up to 64) or name>N");
    }
    return use;
}

PatternDef readPattern(const TextLine& head, const std::vector<TextLine>& body, int channels)
{
    WordReader h(head, 1);
    PatternDef p;
    p.line = head.number;
    p.name = readName(h, "pattern name");
    p.rows = h.integer("pattern rows", 1, 256);
    if (h.take("level"))
        p.level = h.integer("level", 0, 64);
    h.finish();
    // Makes an entry for each channel up front, so channels the block doesn't mention stay empty,
    // which means silent.
    p.channels.resize(static_cast<std::size_t>(channels));
    for (const TextLine& line : body) {
        WordReader in(line, 0);
        const int channel = in.integer("channel", 1, channels);
        auto& uses = p.channels[static_cast<std::size_t>(channel - 1)];
        if (!uses.empty())
            in.fail("channel " + std::to_string(channel) + " is given twice");
        // '-' states a silent channel outright and leaves its entry empty.
        if (in.take("-")) {
            in.finish();
            continue;
        }
        while (!in.done())
            uses.push_back(readTrackUse(in, in.word("track")));
    }
    return p;
}

// Applies one setting to the score. Several 'order' lines add up to one list, and orderLine keeps
// the last of them.
void readHeaderLine(const TextLine& line, Score& score)
{
    WordReader in(line, 1);
    const std::string& key = line.words[0];
    if (key == "title") {
        score.title = in.rest();
        if (score.title.size() > 20)
            in.fail("an XM title holds 20 characters");
    } else if (key == "channels")
        score.channels = in.integer("channels", 2, 32);
    else if (key == "speed")
        score.speed = in.integer("speed", 1, 31);
    else if (key == "bpm")
        score.bpm = in.integer("bpm", 32, 255);
    else if (key == "shuffle") {
        const int even = in.integer("ticks of the even rows", 1, 31);
        score.shuffle = std::pair{even, in.integer("ticks of the odd rows", 1, 31)};
    } else if (key == "restart")
        score.restart = in.integer("restart", 0, 255);
    else if (key == "pan") {
        // The channel is checked against the count known so far: with the default of 4, 'pan 6 0'
        // needs an earlier 'channels' line that raises it. The list grows only to the highest
        // channel named.
        const auto channel = static_cast<std::size_t>(in.integer("channel", 1, score.channels));
        score.channelPan.resize(std::max(score.channelPan.size(), channel));
        score.channelPan[channel - 1] = in.integer("pan", 0, 255);
    } else if (key == "order")
        for (score.orderLine = line.number; !in.done();)
            score.order.push_back(readName(in, "pattern name"));
    else
        in.fail("unknown setting '" + key + "'");
    in.finish();
}

} // namespace

Score readScore(const std::string& text)
{
    const std::vector<TextLine> lines = splitLines(text);
    Score score;
    // Set once a pattern has been read: patterns size their channel list by score.channels, so a
    // later change would leave them with a different width.
    bool channelsFixed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& head = lines[i];
        const std::string& key = head.words[0];
        if (key != "instrument" && key != "track" && key != "pattern") {
            if (key == "channels" && channelsFixed)
                throw ScoreError(head.number, "'channels' must come before the first pattern");
            readHeaderLine(head, score);
            continue;
        }
        std::vector<TextLine> body;
        // Moves the outer index on to the 'end' line, and the outer loop then steps past it.
        // Running out of lines must be caught before lines[i] is used again.
        for (++i; i < lines.size() && lines[i].words[0] != "end"; ++i)
            body.push_back(lines[i]);
        if (i == lines.size())
            throw ScoreError(head.number, "'" + key + "' block has no 'end'");
        if (lines[i].words.size() != 1)
            throw ScoreError(lines[i].number, "'end' stands alone");
        if (key == "instrument")
            score.instruments.push_back(readInstrument(head, body));
        else if (key == "track")
            score.tracks.push_back(readTrack(head, body));
        else {
            score.patterns.push_back(readPattern(head, body, score.channels));
            channelsFixed = true;
        }
    }
    return score;
}

} // namespace tunes
