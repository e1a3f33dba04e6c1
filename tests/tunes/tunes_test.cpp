// The three embedded tunes load in libopenmpt, last long enough, are audible,
// never reach full scale, and keep playing when looped past their end.
#include "tune_render.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using tunetest::loadTune;
using tunetest::Rate;
using tunetest::Render;
using tunetest::render;

constexpr double MinimumSeconds = 40.0;
constexpr float FullScale = 1.0f;
constexpr double AudibleRms = 0.01; // about -40 dBFS

float peak(const std::vector<float>& s)
{
    float p = 0;
    for (float v : s)
        p = std::max(p, std::abs(v));
    return p;
}

// Takes frames but sums samples of both channels, hence the doubling: frames 0 to 2 cover samples
// 0 to 3 and the sum is divided by 4. An empty range gives 0 instead of dividing by zero.
double rms(const std::vector<float>& s, std::size_t fromFrame, std::size_t toFrame)
{
    double sum = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2; ++i)
        sum += double(s[i]) * s[i];
    return toFrame > fromFrame ? std::sqrt(sum / double((toFrame - fromFrame) * 2)) : 0.0;
}

class TuneTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TuneTest, LoadsAndLastsAtLeastFortySeconds)
{
    const auto mod = loadTune(GetParam());
    EXPECT_GE(mod->get_num_channels(), 2);
    EXPECT_GE(mod->get_duration_seconds(), MinimumSeconds);
}

TEST_P(TuneTest, OnePassIsAudibleAndBelowFullScale)
{
    const auto mod = loadTune(GetParam());
    mod->ctl_set_text("play.at_end", "stop");
    const double duration = mod->get_duration_seconds();
    const Render pass = render(*mod, duration + 5.0);

    // The render asked for five seconds more than the duration, so a module that failed to stop at
    // its end would miss this by far more than 0.1 s.
    EXPECT_NEAR(double(pass.frames()) / Rate, duration, 0.1);
    EXPECT_LT(peak(pass.samples), FullScale);
    EXPECT_GT(rms(pass.samples, 0, pass.frames()), AudibleRms);
}

TEST_P(TuneTest, LoopsPastItsEndWithoutFallingSilent)
{
    const auto mod = loadTune(GetParam());
    // In libopenmpt -1 repeats without end, so a single short read below means that playback
    // stopped.
    mod->set_repeat_count(-1);
    const double duration = mod->get_duration_seconds();
    const Render looped = render(*mod, duration + 10.0);

    ASSERT_EQ(looped.shortReads, 0u);
    EXPECT_LT(peak(looped.samples), FullScale);
    // every second after the loop point sounds
    const auto end = static_cast<std::size_t>(duration * Rate);
    ASSERT_GE(looped.frames(), end + 10 * Rate);
    // Keeping the minimum of one-second windows, and where it began, means a single silent second
    // fails the test; an average over the ten seconds could hide it.
    double quietest = 1.0;
    std::size_t quietestAt = end;
    // Steps in whole seconds and drops a remainder shorter than one, so rms never reads past the
    // samples.
    for (std::size_t from = end; from + Rate <= looped.frames(); from += Rate)
        if (const double level = rms(looped.samples, from, from + Rate); level < quietest) {
            quietest = level;
            quietestAt = from;
        }
    EXPECT_GT(quietest, AudibleRms)
        << "quiet " << double(quietestAt - end) / Rate << " s after the loop point";
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, ::testing::Values("SONG3", "SONG6", "SONG9"),
                         [](const ::testing::TestParamInfo<const char*>& tune) {
                             return std::string(tune.param);
                         });

} // namespace
