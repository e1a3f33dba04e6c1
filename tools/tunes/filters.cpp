/*
 * Filters sampled signals and computes a low-pass's gain at a single frequency. lowpass and
 * highpass turn a cutoff into coefficients divided by a0, and run applies them sample by sample. A
 * Biquad remembers its last two inputs and outputs, so one object serves one signal, fed in order.
 */
#include "filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tunes {
namespace {

struct Angle {
    double cosW, alpha;
};

Angle angleOf(double cutoffHz, double rate, double q)
{
    // The cutoff is held just under half the rate, which keeps w below pi and alpha positive:
    // 40000 Hz at a rate of 22050 is treated as 10804.5 Hz.
    const double w = 2.0 * std::numbers::pi * std::min(cutoffHz, rate * 0.49) / rate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

double twoPole(double ratio, double q)
{
    // At the cutoff itself, ratio 1, the gain equals q.
    const double r2 = ratio * ratio;
    return 1.0 / std::sqrt((1.0 - r2) * (1.0 - r2) + r2 / (q * q));
}

} // namespace

Biquad::Biquad(double b0, double b1, double b2, double a1, double a2)
    : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2)
{
}

Biquad Biquad::lowpass(double cutoffHz, double rate, double q)
{
    const auto [c, alpha] = angleOf(cutoffHz, rate, q);
    const double a0 = 1.0 + alpha;
    return Biquad((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0,
                  (1.0 - alpha) / a0);
}

Biquad Biquad::highpass(double cutoffHz, double rate, double q)
{
    const auto [c, alpha] = angleOf(cutoffHz, rate, q);
    const double a0 = 1.0 + alpha;
    return Biquad((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
                  (1.0 - alpha) / a0);
}

double Biquad::run(double x)
{
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double lowpassGain(double ratio, double resonance)
{
    return twoPole(ratio, resonance) * twoPole(ratio, std::numbers::sqrt2 / 2.0);
}

} // namespace tunes
