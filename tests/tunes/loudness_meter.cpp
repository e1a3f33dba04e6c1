/*
 * Measures loudness by filtering each channel, averaging the squared output over 100 ms steps, and
 * building longer overlapping windows from those steps. Both measures share this path and differ
 * in window length and in what they do with the windows: one averages the gated powers, the other
 * sorts their loudness and takes a spread. Gating runs twice, since the second gate depends on the
 * mean of what passed the first. Means are taken of powers, not of decibels.
 */
#include "loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tunetest {
namespace {

// BS.1770's two K-weighting stages, coefficients given for 48 kHz.
class Biquad {
public:
    Biquad(double b0, double b1, double b2, double a1, double a2)
        : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2)
    {
    }

    // Keeps the last two inputs and outputs as state, so samples must arrive in order and each
    // signal needs its own filter.
    double run(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct KWeighting {
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                 0.73248077421585};
    Biquad highpass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

    double run(double x) { return highpass.run(shelf.run(x)); }
};

constexpr std::size_t Step = 4800;          // 100 ms
constexpr std::size_t BlockSteps = 4;       // 400 ms blocks, 75 % overlap
constexpr double AbsoluteGate = -70.0;      // LUFS
constexpr double RelativeGate = -10.0;      // LU
constexpr std::size_t ShortTermSteps = 30;  // 3 s
constexpr double RangeRelativeGate = -20.0; // LU

double loudnessOf(double meanSquare)
{
    return -0.691 + 10.0 * std::log10(meanSquare);
}

// Mean square (summed over both channels) of each 100 ms step after K-weighting.
std::vector<double> stepPowers(const std::vector<float>& interleaved)
{
    KWeighting left, right;
    std::vector<double> steps;
    double sum = 0;
    const std::size_t frames = interleaved.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = left.run(interleaved[2 * i]);
        const double r = right.run(interleaved[2 * i + 1]);
        sum += l * l + r * r;
        if ((i + 1) % Step == 0) {
            steps.push_back(sum / double(Step));
            sum = 0;
        }
    }
    return steps;
}

// Mean of the block powers whose loudness lies above `gate`; 0 when none does.
double gatedMean(const std::vector<double>& blocks, double gate)
{
    double sum = 0;
    std::size_t count = 0;
    for (double z : blocks)
        if (z > 0 && loudnessOf(z) > gate) {
            sum += z;
            ++count;
        }
    return count ? sum / double(count) : 0.0;
}

// Mean power of every window of `length` steps, one window per step.
std::vector<double> windowPowers(const std::vector<double>& steps, std::size_t length)
{
    std::vector<double> windows;
    // A signal of 10 steps gives 7 windows of 4, and one shorter than the window gives none.
    for (std::size_t i = 0; i + length <= steps.size(); ++i) {
        double z = 0;
        for (std::size_t k = 0; k < length; ++k)
            z += steps[i + k];
        windows.push_back(z / double(length));
    }
    return windows;
}

// The value below which `share` (0..1) of the ascending `sorted` values lie.
double percentile(const std::vector<double>& sorted, double share)
{
    // Nearest rank: for 21 values, 0.95 picks index 19 and 0.10 picks index 2. The list must not
    // be empty, or the size minus one would wrap round.
    const auto at = static_cast<std::size_t>(std::lround(share * double(sorted.size() - 1)));
    return sorted[at];
}

} // namespace

double loudnessRange(const std::vector<float>& interleaved)
{
    const std::vector<double> shortTerm = windowPowers(stepPowers(interleaved), ShortTermSteps);
    const double aboveAbsolute = gatedMean(shortTerm, AbsoluteGate);
    if (aboveAbsolute == 0)
        return 0.0;
    // A mean of -40 LUFS puts the gate at -60; a mean of -55 would put it at -75, so the absolute
    // gate of -70 holds instead.
    const double gate = std::max(AbsoluteGate, loudnessOf(aboveAbsolute) + RangeRelativeGate);
    std::vector<double> kept;
    for (double z : shortTerm)
        if (z > 0 && loudnessOf(z) > gate)
            kept.push_back(loudnessOf(z));
    std::sort(kept.begin(), kept.end());
    return percentile(kept, 0.95) - percentile(kept, 0.10);
}

double integratedLoudness(const std::vector<float>& interleaved)
{
    const std::vector<double> blocks = windowPowers(stepPowers(interleaved), BlockSteps);
    const double aboveAbsolute = gatedMean(blocks, AbsoluteGate);
    if (aboveAbsolute == 0)
        return -std::numeric_limits<double>::infinity();
    // The loudest block is at least as loud as the mean, so the second gating keeps at least one
    // block and the logarithm stays finite.
    const double relativeGate = loudnessOf(aboveAbsolute) + RelativeGate;
    return loudnessOf(gatedMean(blocks, std::max(AbsoluteGate, relativeGate)));
}

} // namespace tunetest
