// Every sample of every tune keeps its energy inside its own band: a filter
// set above half a sample's rate folds noise back up against that limit,
// where it whistles at one pitch (a hat that goes "tink").
#include "xm_song.h"

#include "music/tune_resource.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::size_t Segment = 512;  // frames a spectrum, Hann-windowed, half overlapping
constexpr double TopBand = 0.02;      // the top 2 % of the band below half the rate
constexpr double MostTopShare = 0.12; // white noise puts 2 % there, a hat above 0.5 x 4 %

// Welch's averaged power spectrum, Segment / 2 + 1 bins from 0 to half the rate.
std::vector<double> powerSpectrum(const std::vector<double>& frames)
{
    std::vector<double> bins(Segment / 2 + 1, 0.0);
    std::vector<double> window(Segment);
    for (std::size_t i = 0; i < Segment; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(Segment));
    for (std::size_t from = 0; from == 0 || from + Segment <= frames.size(); from += Segment / 2) {
        for (std::size_t k = 0; k < bins.size(); ++k) {
            double re = 0, im = 0;
            for (std::size_t i = 0; i < Segment && from + i < frames.size(); ++i) {
                const double x = frames[from + i] * window[i];
                const double phase = 2 * std::numbers::pi * double(k * i) / double(Segment);
                re += x * std::cos(phase);
                im -= x * std::sin(phase);
            }
            bins[k] += re * re + im * im;
        }
    }
    return bins;
}

double topBandShare(const std::vector<double>& frames)
{
    const std::vector<double> bins = powerSpectrum(frames);
    const auto firstTop =
        static_cast<std::size_t>(std::ceil((1.0 - TopBand) * double(bins.size() - 1)));
    double all = 0, top = 0;
    for (std::size_t k = 1; k < bins.size(); ++k) { // without DC
        all += bins[k];
        if (k >= firstTop)
            top += bins[k];
    }
    return all > 0 ? top / all : 0.0;
}

class SampleBandTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleBandTest, NoSampleCrowdsTheTopOfItsBand)
{
    const QByteArray bytes = EmbeddedTune(QString::fromLatin1(GetParam()));
    const tunetest::Song song =
        tunetest::readSong(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    for (std::size_t i = 0; i < song.instruments.size(); ++i) {
        const tunetest::Instrument& ins = song.instruments[i];
        const double share = topBandShare(ins.sample);
        RecordProperty("instrument_" + std::to_string(i + 1) + "_top_share", std::to_string(share));
        EXPECT_LT(share, MostTopShare)
            << "instrument " << i + 1 << " at " << std::lround(ins.rateAtC4) << " Hz holds "
            << std::lround(100 * share) << " % of its energy within 2 % of "
            << std::lround(ins.rateAtC4 / 2) << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Tunes, SampleBandTest, ::testing::Values("SONG3", "SONG6", "SONG9"),
                         [](const ::testing::TestParamInfo<const char*>& tune) {
                             return std::string(tune.param);
                         });

} // namespace
