#pragma once

#include <chrono>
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

    struct Attempt {
        std::unique_ptr<PulseOutput> output; // nullptr when it does not play
        bool timedOut = false;               // a server was there but did not answer in time
    };

    // Connects and starts playing, waiting for the server no longer than
    // `patience`. A server that accepts the connection and then says
    // nothing (stopped, or hung) costs that long and no more.
    static Attempt start(int sampleRate, const char* name, Render render,
                         std::chrono::milliseconds patience = std::chrono::seconds(3));

    ~PulseOutput(); // stops at once: Render is not called after it returns
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    struct Parts;

private:
    explicit PulseOutput(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};
