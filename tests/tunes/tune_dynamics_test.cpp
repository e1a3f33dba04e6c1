// Each tune breathes: sections that drop and build, so the loudness moves
// over a pass, with the quiet and loud moments where the arrangement puts them.
#include "loudness_meter.h"
#include "tune_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double LeastRangeLu = 5.0;

std::vector<float> framesOf(const tunetest::Render& r, const tunetest::Section& s)
{
    return {r.samples.begin() + std::ptrdiff_t(2 * s.fromFrame),
            r.samples.begin() + std::ptrdiff_t(2 * s.toFrame)};
}

// Integrated loudness of each order position of one pass (the player may
// report the restart position once more as the pass ends: the longer counts).
std::vector<double> sectionLoudness(const tunetest::Render& r)
{
    std::vector<double> lufs;
    std::vector<std::size_t> length;
    for (const tunetest::Section& s : r.sections) {
        const auto at = std::size_t(s.orderIndex);
        if (at >= lufs.size()) {
            lufs.resize(at + 1, -INFINITY);
            length.resize(at + 1, 0);
        }
        if (s.toFrame - s.fromFrame > length[at]) {
            length[at] = s.toFrame - s.fromFrame;
            lufs[at] = tunetest::integratedLoudness(framesOf(r, s));
        }
    }
    return lufs;
}

std::string listed(const std::vector<double>& lufs)
{
    std::string text;
    for (double l : lufs)
        text += std::to_string(l).substr(0, 6) + " ";
    return text;
}

class TuneDynamicsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TuneDynamicsTest, LoudnessRangeOfAPassIsAtLeastFiveLu)
{
    const tunetest::Render pass = tunetest::renderOnePass(GetParam());
    const double range = tunetest::loudnessRange(pass.samples);
    RecordProperty("lra", std::to_string(range));
    RecordProperty("sections_lufs", listed(sectionLoudness(pass)));
    EXPECT_GE(range, LeastRangeLu) << "sections " << listed(sectionLoudness(pass));
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneDynamicsTest, ::testing::Values("SONG3", "SONG6", "SONG9"),
                         [](const ::testing::TestParamInfo<const char*>& tune) {
                             return std::string(tune.param);
                         });

// Order positions as the scores lay them out.
constexpr int Song3Chorus = 2;
constexpr int Song3Bridge = 4;
constexpr double BridgeUnderChorusLu = 2.0;
constexpr int Song9Climax = 5;

TEST(TuneDynamics, Song3sBridgeDropsUnderItsChorus)
{
    const auto lufs = sectionLoudness(tunetest::renderOnePass("SONG3"));
    ASSERT_GT(lufs.size(), std::size_t(Song3Bridge));
    EXPECT_LE(lufs[Song3Bridge], lufs[Song3Chorus] - BridgeUnderChorusLu) << listed(lufs);
}

TEST(TuneDynamics, Song9sClimaxIsItsLoudestSection)
{
    const auto lufs = sectionLoudness(tunetest::renderOnePass("SONG9"));
    ASSERT_GT(lufs.size(), std::size_t(Song9Climax));
    EXPECT_EQ(std::max_element(lufs.begin(), lufs.end()) - lufs.begin(), Song9Climax)
        << listed(lufs);
}

} // namespace
