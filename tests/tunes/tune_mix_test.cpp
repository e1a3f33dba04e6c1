// What a listener measures on each tune: a stereo mix, bass that does not
// swamp it, the same loudness for all three with headroom left, and leads
// played with the slides, portamento and vibrato a tracker musician uses.
#include "loudness_meter.h"
#include "mix_measures.h"
#include "tune_render.h"
#include "xm_effects.h"

#include "music/tune_resource.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tunetest::Gesture;

constexpr double MostCorrelation = 0.85;
constexpr double LowHz = 120.0;
constexpr double MostLowShare = 0.30;
// Each tune within half a LU of the target keeps any two within 1 LU.
constexpr double TargetLufs = -16.0;
constexpr double LufsTolerance = 0.5;
constexpr double HighestPeakDbfs = -1.0;

struct TuneCase {
    const char* name;
};

void PrintTo(const TuneCase& tune, std::ostream* out)
{
    *out << tune.name;
}

const TuneCase TuneCases[] = {{"SONG3"}, {"SONG6"}, {"SONG9"}};

class TuneMixTest : public ::testing::TestWithParam<TuneCase> {};

TEST_P(TuneMixTest, OnePassIsWideLightInTheBassAndAtTheCommonLoudness)
{
    const tunetest::Render pass = tunetest::renderOnePass(GetParam().name);
    const double correlation = tunetest::channelCorrelation(pass.samples);
    const double lowShare = tunetest::energyShareBelow(pass.samples, LowHz, tunetest::Rate);
    const double lufs = tunetest::integratedLoudness(pass.samples);
    const double peak = tunetest::peakDbfs(pass.samples);
    RecordProperty("correlation", std::to_string(correlation));
    RecordProperty("below_120_hz", std::to_string(lowShare));
    RecordProperty("lufs", std::to_string(lufs));
    RecordProperty("peak_dbfs", std::to_string(peak));

    EXPECT_LE(correlation, MostCorrelation);
    EXPECT_LE(lowShare, MostLowShare);
    EXPECT_NEAR(lufs, TargetLufs, LufsTolerance);
    EXPECT_LT(peak, HighestPeakDbfs);
}

TEST_P(TuneMixTest, PatternsSlideBendAndSwellTheirNotes)
{
    const QByteArray bytes = EmbeddedTune(QString::fromLatin1(GetParam().name));
    const std::set<Gesture> used =
        tunetest::gesturesIn(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(used.contains(Gesture::SlideUp)) << "no 1xx";
    EXPECT_TRUE(used.contains(Gesture::SlideDown)) << "no 2xx";
    EXPECT_TRUE(used.contains(Gesture::TonePortamento)) << "no 3xx";
    EXPECT_TRUE(used.contains(Gesture::Vibrato)) << "no 4xx";
    EXPECT_TRUE(used.contains(Gesture::VolumeSlide)) << "no volume slide";
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneMixTest, ::testing::ValuesIn(TuneCases),
                         [](const ::testing::TestParamInfo<TuneCase>& tune) {
                             return std::string(tune.param.name);
                         });

} // namespace
