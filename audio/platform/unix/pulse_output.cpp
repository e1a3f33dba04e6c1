/*
 * Plays rendered float stereo through a PulseAudio threaded mainloop. The start call connects a
 * context, then a stream, and sleeps until callbacks on the loop's thread signal a change of state
 * or the deadline. From then on the server's requests reach Write, which calls render on that same
 * thread. Both threads share one Parts under the loop's lock, and its destructor takes down
 * however much of the chain was made.
 */
#include "pulse_output.h"

#include <algorithm>
#include <cstdint>
#include <sys/time.h>

#include "pulse_library.h"

namespace {

constexpr std::size_t FrameBytes = 2 * sizeof(float);
// The server's buffer and the size of its requests, in frames at 48 kHz:
// a third of a second kept, refilled when 128 ms of it have been played.
constexpr double BufferSeconds = 16384 / 48000.0;
constexpr double RequestSeconds = 6144 / 48000.0;

} // namespace

// The callbacks hold a raw pointer to this, so it must keep its address: it is not copied, and
// only the unique_ptr around it moves.
struct PulseOutput::Parts {
    const PulseLibrary& pa;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* deadline = nullptr;
    bool timedOut = false; // guarded by the loop's lock
    Render render;

    explicit Parts(const PulseLibrary& library) : pa(library) {}
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    ~Parts()
    {
        if (loop == nullptr)
            return;
        pa.mainloop_lock(loop);
        dropDeadline();
        if (stream != nullptr) {
            pa.stream_set_write_callback(stream, nullptr, nullptr);
            pa.stream_disconnect(stream);
            pa.stream_unref(stream);
        }
        if (context != nullptr) {
            pa.context_disconnect(context);
            pa.context_unref(context);
        }
        // The lock must go before the stop: mainloop_stop waits for the loop's thread, which may
        // itself be waiting for the lock. Once it returns no callback can run, so render can be
        // destroyed.
        pa.mainloop_unlock(loop);
        pa.mainloop_stop(loop);
        pa.mainloop_free(loop);
    }

    // With the loop's lock held, or before the loop runs.
    void dropDeadline()
    {
        if (deadline == nullptr)
            return;
        pa_mainloop_api* api = pa.mainloop_get_api(loop);
        api->time_free(deadline);
        deadline = nullptr;
    }
};

namespace {

using Parts = PulseOutput::Parts;

// Runs on the loop's thread with the lock held; it only wakes the waiter, which reads the state
// for itself.
void WakeContext(pa_context*, void* userdata)
{
    auto& parts = *static_cast<Parts*>(userdata);
    parts.pa.mainloop_signal(parts.loop, 0);
}

void WakeStream(pa_stream*, void* userdata)
{
    auto& parts = *static_cast<Parts*>(userdata);
    parts.pa.mainloop_signal(parts.loop, 0);
}

// The server has not answered in time: the waits below give up.
void GiveUp(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata)
{
    auto& parts = *static_cast<Parts*>(userdata);
    parts.timedOut = true;
    parts.pa.mainloop_signal(parts.loop, 0);
}

void SetDeadline(Parts& parts, std::chrono::milliseconds patience)
{
    // The loop's time events run on the wall clock.
    timeval when{};
    ::gettimeofday(&when, nullptr);
    // Whole seconds are carried out of the microseconds: 3000 ms with tv_usec at 400000 gives
    // 3400000, so 3 seconds are added and 400000 stays.
    const auto micros = std::chrono::microseconds(patience).count() + when.tv_usec;
    when.tv_sec += time_t(micros / 1000000);
    when.tv_usec = suseconds_t(micros % 1000000);
    pa_mainloop_api* api = parts.pa.mainloop_get_api(parts.loop);
    parts.deadline = api->time_new(api, &when, GiveUp, &parts);
}

// The server asks for `bytes`: rendered straight into its shared memory.
void Write(pa_stream* stream, std::size_t bytes, void* userdata)
{
    auto& parts = *static_cast<Parts*>(userdata);
    // The server may grant less than was asked, so a request is met in pieces; a rest shorter than
    // one frame is left unwritten.
    while (bytes >= FrameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (parts.pa.stream_begin_write(stream, &data, &size) < 0 || data == nullptr)
            return;
        size -= size % FrameBytes;
        if (size == 0) {
            parts.pa.stream_cancel_write(stream);
            return;
        }
        parts.render(static_cast<float*>(data), size / FrameBytes);
        if (parts.pa.stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        // The count is unsigned: min keeps it from wrapping round should the grant exceed what was
        // left.
        bytes -= std::min(bytes, size);
    }
}

// Needs the lock held and the loop running. mainloop_wait releases the lock while it sleeps, so
// the callbacks can run, and takes it again before returning. A wake-up says only that something
// changed, hence the fresh look at the state. READY is tested before timedOut, so a connection
// made just as the deadline passes still counts.
bool ContextReady(Parts& parts)
{
    for (;;) {
        const pa_context_state_t state = parts.pa.context_get_state(parts.context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || parts.timedOut)
            return false;
        parts.pa.mainloop_wait(parts.loop);
    }
}

// Waits under the same deadline as ContextReady: patience covers both steps together, so a slow
// context leaves less time here.
bool StreamReady(Parts& parts)
{
    for (;;) {
        const pa_stream_state_t state = parts.pa.stream_get_state(parts.stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state) || parts.timedOut)
            return false;
        parts.pa.mainloop_wait(parts.loop);
    }
}

bool ConnectStream(Parts& parts, int sampleRate, const char* name)
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, std::uint32_t(sampleRate), 2};
    parts.stream = parts.pa.stream_new(parts.context, name, &format, nullptr);
    if (parts.stream == nullptr)
        return false;
    // Cuts to whole frames before turning them into bytes: at 44100 Hz BufferSeconds is 15052.8
    // frames, so 15052 are asked for, 120416 bytes.
    const auto bytes = [&](double seconds) {
        return std::uint32_t(seconds * sampleRate) * std::uint32_t(FrameBytes);
    };
    pa_buffer_attr buffer{};
    // The value -1 leaves a field to the server's default.
    buffer.maxlength = std::uint32_t(-1);
    buffer.tlength = bytes(BufferSeconds);
    buffer.prebuf = std::uint32_t(-1);
    buffer.minreq = bytes(RequestSeconds);
    buffer.fragsize = std::uint32_t(-1);
    // Both callbacks are set before connecting, so that no state change or first request is
    // missed.
    parts.pa.stream_set_state_callback(parts.stream, WakeStream, &parts);
    parts.pa.stream_set_write_callback(parts.stream, Write, &parts);
    return parts.pa.stream_connect_playback(parts.stream, nullptr, &buffer, PA_STREAM_NOFLAGS,
                                            nullptr, nullptr) == 0 &&
           StreamReady(parts);
}

} // namespace

PulseOutput::PulseOutput(std::unique_ptr<Parts> parts) : parts_(std::move(parts))
{
}

PulseOutput::~PulseOutput() = default;

PulseOutput::Attempt PulseOutput::start(int sampleRate, const char* name, Render render,
                                        std::chrono::milliseconds patience)
{
    const PulseLibrary* library = OpenPulseLibrary();
    if (library == nullptr)
        return {};
    auto parts = std::make_unique<Parts>(*library);
    const PulseLibrary& pa = *library;
    parts->render = std::move(render);
    parts->loop = pa.mainloop_new();
    if (parts->loop == nullptr)
        return {};
    parts->context = pa.context_new(pa.mainloop_get_api(parts->loop), name);
    if (parts->context == nullptr)
        return {};
    // The loop's thread does not run yet, so neither this nor the deadline needs the lock.
    pa.context_set_state_callback(parts->context, WakeContext, parts.get());
    SetDeadline(*parts, patience);
    // No server of our own is started: without one the caller takes another way.
    if (pa.context_connect(parts->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa.mainloop_start(parts->loop) < 0)
        return {};

    pa.mainloop_lock(parts->loop);
    const bool playing = ContextReady(*parts) && ConnectStream(*parts, sampleRate, name);
    // Copied under the lock, since GiveUp sets it on the loop's thread.
    const bool timedOut = parts->timedOut;
    parts->dropDeadline();
    pa.mainloop_unlock(parts->loop);
    if (!playing)
        return {nullptr, timedOut}; // ~Parts disconnects and stops the thread
    return {std::unique_ptr<PulseOutput>(new PulseOutput(std::move(parts))), false};
}
