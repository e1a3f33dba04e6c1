#pragma once
// A tiny seeded generator: the same stars on every run and every machine.

#include <cstdint>

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}

    // Uniform in [0, 1).
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t state_;
};
