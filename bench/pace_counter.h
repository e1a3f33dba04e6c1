#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// Counts the frames an audio callback renders, for the benchmark's playback
// pace: frames per second of wall time in the steady part of the playback.
// The first second is left out, as a sound server takes its first buffers
// faster than real time. The pace is the slope of a line fitted to the frames
// rendered before each callback against its time, so that the jitter of
// single callbacks averages out.
class PaceCounter {
public:
    explicit PaceCounter(int sampleRate) : sampleRate_(sampleRate) {}

    void add(std::size_t frames); // on the audio thread, once per callback

    // Writes "PACE SECONDS CALLBACKS": frames per second over the sample
    // rate, and the steady time and number of callbacks it was fitted over.
    // Call it once the audio thread has ended.
    void writeTo(const char* path) const;

private:
    using Clock = std::chrono::steady_clock;
    int sampleRate_;
    bool started_ = false;
    Clock::time_point first_{};
    std::uint64_t total_ = 0; // frames rendered so far
    // Sums of the least-squares fit over the steady callbacks, in seconds
    // since the first one and in frames since then.
    bool steady_ = false;
    Clock::time_point steadyStart_{};
    std::uint64_t steadyFrames_ = 0;
    double n_ = 0, t_ = 0, f_ = 0, tt_ = 0, tf_ = 0, lastT_ = 0;
};
