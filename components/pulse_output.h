#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Plays float stereo straight to the desktop's sound server (PulseAudio, or
// PipeWire's PulseAudio server) from one thread of its own. The server keeps
// a third of a second of music and asks for more in pieces of 128 ms, so the
// thread wakes about eight times a second, and closing waits for nothing.
class PulseOutput {
public:
    // Fills `frames` interleaved stereo frames; runs on the output's thread.
    using Render = std::function<void(float* out, std::size_t frames)>;

    // Connects and starts playing; nullptr when no server answers.
    static std::unique_ptr<PulseOutput> start(int sampleRate, const char* name, Render render);

    ~PulseOutput(); // stops at once: Render is not called after it returns
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    struct Parts;

private:
    explicit PulseOutput(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};
