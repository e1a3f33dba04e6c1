#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

// The desktop's own sound server, where the music goes straight to when one
// answers: PulseAudio (or PipeWire's PulseAudio server) on Linux, through
// PulseOutput (platform/unix). Windows has none of its own beside what SDL
// plays through (WASAPI): there the attempt always gives nothing.
class SoundServerStream {
public:
    virtual ~SoundServerStream() = default; // stops at once: render is not called after
};

struct SoundServerAttempt {
    std::unique_ptr<SoundServerStream> stream; // nullptr when it does not play
    bool timedOut = false;                     // a server was there but did not answer in time
};

// Fills `frames` interleaved float stereo frames; runs on the stream's thread.
using RenderFrames = std::function<void(float* out, std::size_t frames)>;

SoundServerAttempt StartSoundServer(int sampleRate, const char* name, RenderFrames render,
                                    std::chrono::milliseconds patience);
