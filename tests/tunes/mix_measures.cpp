/*
 * Reduces an interleaved stereo mix to single figures: how alike the two channels are, how much of
 * the energy lies low in the spectrum, and how high the peak reaches. The three measures share no
 * state and can be called in any order. Only the energy share needs a spectrum, for which it
 * transforms one channel's block at a time in a reused buffer.
 */
#include "mix_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace tunetest {
namespace {

constexpr std::size_t FftSize = 8192;

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    // Puts the values in bit-reversed order, with j counting from the top bit down: for 8 values,
    // index 1 swaps with 4 and 3 with 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (std::size_t start = 0; start < n; start += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= turn) {
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = x[start + k + len / 2] * w;
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
            }
        }
    }
}

} // namespace

double channelCorrelation(const std::vector<float>& interleaved)
{
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        const double l = interleaved[i], r = interleaved[i + 1];
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    // A silent channel would divide by zero, so it counts as mono.
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

// Power spectra of Hann-windowed, half-overlapping blocks of each channel, summed.
double energyShareBelow(const std::vector<float>& interleaved, double hz, int rate)
{
    std::vector<double> window(FftSize);
    for (std::size_t i = 0; i < FftSize; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(FftSize));
    // Rounds down to a whole bin: 120 Hz at a rate of 48000 gives 20.48, so bin 20 is the last one
    // counted as low.
    const auto lastLowBin = static_cast<std::size_t>(hz * double(FftSize) / rate);
    const std::size_t frames = interleaved.size() / 2;
    double low = 0, all = 0;
    std::vector<std::complex<double>> x(FftSize);
    for (std::size_t start = 0; start + FftSize <= frames; start += FftSize / 2)
        for (std::size_t channel = 0; channel < 2; ++channel) {
            for (std::size_t i = 0; i < FftSize; ++i)
                x[i] = window[i] * interleaved[2 * (start + i) + channel];
            fft(x);
            for (std::size_t bin = 0; bin <= FftSize / 2; ++bin) {
                const double power = std::norm(x[bin]);
                all += power;
                if (bin <= lastLowBin)
                    low += power;
            }
        }
    return all > 0 ? low / all : 0.0;
}

double peakDbfs(const std::vector<float>& interleaved)
{
    float peak = 0;
    for (float v : interleaved)
        peak = std::max(peak, std::abs(v));
    // The floor turns silence into -180 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

} // namespace tunetest
