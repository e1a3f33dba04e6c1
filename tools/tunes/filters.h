#pragma once

namespace tunes {

// Second-order filter after the RBJ audio-EQ cookbook, run sample by sample.
class Biquad {
public:
    static Biquad lowpass(double cutoffHz, double rate, double q = 0.7071);
    static Biquad highpass(double cutoffHz, double rate, double q = 0.7071);

    double run(double x);

private:
    Biquad(double b0, double b1, double b2, double a1, double a2);
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Magnitude response of a 24 dB/octave low-pass (a resonant two-pole stage
// followed by a Butterworth one) at `ratio` = frequency / cutoff.
double lowpassGain(double ratio, double resonance);

} // namespace tunes
