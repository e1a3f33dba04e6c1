#pragma once

#include <cstdint>

namespace tunes {

// Seeded xorshift generator: the same seed gives the same noise on every run
// and every standard library, which keeps the generated files byte-identical.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [-1, 1).
    double bipolar() { return static_cast<double>(next()) / 2147483648.0 - 1.0; }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next()) / 4294967296.0; }

private:
    std::uint32_t state_;
};

} // namespace tunes
