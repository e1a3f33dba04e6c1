/*
 * Puts PulseOutput behind the sound server interface. A timeout is passed on even without a
 * stream, so the caller can tell a silent server from none.
 */
#include "sound_server.h"

#include "pulse_output.h"

namespace {

// Owns the output, so destroying the stream ends the playback.
class PulseStream : public SoundServerStream {
public:
    explicit PulseStream(std::unique_ptr<PulseOutput> output) : output_(std::move(output)) {}

private:
    std::unique_ptr<PulseOutput> output_;
};

} // namespace

SoundServerAttempt StartSoundServer(int sampleRate, const char* name, RenderFrames render,
                                    std::chrono::milliseconds patience)
{
    PulseOutput::Attempt attempt =
        PulseOutput::start(sampleRate, name, std::move(render), patience);
    SoundServerAttempt result;
    result.timedOut = attempt.timedOut;
    if (attempt.output)
        result.stream = std::make_unique<PulseStream>(std::move(attempt.output));
    return result;
}
