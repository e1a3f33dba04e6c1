// The notes as a musician hears them, read from the pattern data: no two
// parts a minor second or minor ninth apart for a beat, glides that arrive,
// and a lead that leaves room, resting a bar in every eight.
#include "harmony.h"
#include "note_player.h"
#include "xm_song.h"

#include "music/tune_resource.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int RowsPerBeat = 4; // every tune counts sixteenths
constexpr int RowsPerBar = 16;
constexpr int BarsBetweenRests = 8;

// Which part each channel plays, as the scores' headers list them: a line and
// its echo are one part; drums have no pitch and drop out on their own.
struct TuneParts {
    const char* name;
    std::vector<int> partOf; // per channel, 1-based channel order
    int leadChannel;         // 1-based
};

void PrintTo(const TuneParts& tune, std::ostream* out)
{
    *out << tune.name;
}

const TuneParts TuneCases[] = {
    // kick snare hats bass arp arp-echo stabs-lo stabs-hi lead lead-echo pad-lo pad-hi
    {"SONG3", {1, 2, 3, 4, 5, 5, 7, 8, 9, 9, 11, 12}, 9},
    // drums bass broken-chords lead lead-echo stabs
    {"SONG6", {1, 2, 3, 4, 4, 6}, 4},
    // kick snare hats bass arp arp-echo pad-left pad-right lead lead-echo bells pad-2
    {"SONG9", {1, 2, 3, 4, 5, 5, 7, 8, 9, 9, 11, 12}, 9},
};

std::string noteName(int note)
{
    static const char* const names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    return names[(note - 1) % 12] + std::to_string((note - 1) / 12);
}

tunetest::Song songOf(const char* name)
{
    const QByteArray bytes = EmbeddedTune(QString::fromLatin1(name));
    return tunetest::readSong(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class TuneHarmonyTest : public ::testing::TestWithParam<TuneParts> {};

TEST_P(TuneHarmonyTest, NoTwoPartsRubAMinorSecondApart)
{
    const tunetest::Song song = songOf(GetParam().name);
    const auto rows = tunetest::playPassAndLoop(song);
    const auto clashes = tunetest::clashesIn(rows, GetParam().partOf, RowsPerBeat);
    for (const tunetest::Clash& c : clashes)
        ADD_FAILURE() << "order " << c.orderIndex << " beat " << c.beat << ": channel "
                      << c.channelA << " " << noteName(c.pitchA) << " against channel "
                      << c.channelB << " " << noteName(c.pitchB);
    RecordProperty("clashes", int(clashes.size()));
}

// 3xx slides only on the rows that carry it: a glide not carried on to its
// note leaves the note sounding between two semitones.
TEST_P(TuneHarmonyTest, EveryGlideReachesItsNote)
{
    const tunetest::Song song = songOf(GetParam().name);
    for (const tunetest::PlayedRow& row : tunetest::playPassAndLoop(song))
        for (std::size_t c = 0; c < row.glideCutShort.size(); ++c)
            EXPECT_FALSE(row.glideCutShort[c])
                << "order " << row.orderIndex << " row " << row.row << " channel " << c + 1;
}

TEST_P(TuneHarmonyTest, LeadRestsABarInEveryEight)
{
    const tunetest::Song song = songOf(GetParam().name);
    const auto rows = tunetest::playPassAndLoop(song);
    const int playing =
        tunetest::mostBarsWithoutARest(rows, GetParam().leadChannel - 1, RowsPerBar);
    RecordProperty("most_bars_without_a_rest", playing);
    EXPECT_LT(playing, BarsBetweenRests) << "the lead plays " << playing << " bars on end";
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneHarmonyTest, ::testing::ValuesIn(TuneCases),
                         [](const ::testing::TestParamInfo<TuneParts>& tune) {
                             return std::string(tune.param.name);
                         });

} // namespace
