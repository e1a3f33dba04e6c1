#include "TMidasPlay.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "module_file.h"
#include "openmpt_library.h"
#include "sdl_audio.h"
#include "sound_server.h"

namespace {

constexpr int SampleRate = 48000;
// Frames per SDL callback: large enough that the audio thread wakes rarely;
// the latency does not matter for music that only loops in the background.
constexpr Uint16 BufferFrames = 4096;

// How long the start may be held for the window's first drawing, how long a
// sound server may take to answer, and how long Stop waits for the sound
// system to let go. Closing must end well within two seconds.
constexpr auto HoldPatience = std::chrono::seconds(1);
constexpr auto ServerPatience = std::chrono::seconds(3);
constexpr auto StopPatience = std::chrono::milliseconds(1000);
constexpr auto StartPatience = std::chrono::seconds(10);

// One reference on SDL's audio subsystem; not ok without SDL2 installed.
class AudioSubsystem {
public:
    AudioSubsystem() : sdl_(OpenSdlAudio())
    {
        if (sdl_ == nullptr)
            return;
        // SDL's own SIGINT/SIGTERM handlers would swallow those signals.
        sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = sdl_->InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    ~AudioSubsystem()
    {
        if (ok_)
            sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }
    const SdlAudio& sdl() const { return *sdl_; }

private:
    const SdlAudio* sdl_;
    bool ok_ = false;
};

// What plays: the decoder and the output it feeds. Made, used and destroyed
// on the player thread only. The music goes straight to the desktop's sound
// server when one answers and SDL_AUDIODRIVER names no driver: SDL 2.26
// gives PulseAudio a buffer of one callback and wakes for every small
// request, dozens of times a second. SDL plays it everywhere else (ALSA,
// and its test drivers).
struct Playback {
    std::optional<AudioSubsystem> audio;
    std::optional<OpenmptModule> module;
    std::unique_ptr<SoundServerStream> server;
    SDL_AudioDeviceID device = 0;
    TMidasPlay::RenderWatch watch; // told what was rendered, when set

    Playback() = default;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;
    ~Playback()
    {
        server.reset(); // stops its thread before the module goes
        if (device != 0)
            audio->sdl().CloseAudioDevice(device); // joins the audio thread before the module goes
    }
};

void Render(Playback& playback, float* out, std::size_t frames)
{
    const OpenmptModule& module = *playback.module;
    const std::size_t rendered = module.library().module_read_interleaved_float_stereo(
        module.get(), SampleRate, frames, out);
    std::memset(out + rendered * 2, 0, (frames - rendered) * 2 * sizeof(float));
    if (playback.watch)
        playback.watch(frames);
}

void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
{
    Render(*static_cast<Playback*>(userdata), reinterpret_cast<float*>(stream),
           std::size_t(length) / (2 * sizeof(float)));
}

bool OpenSdlDevice(Playback& playback)
{
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = FillBuffer;
    wanted.userdata = &playback;
    SDL_AudioSpec obtained{};
    const SdlAudio& sdl = playback.audio->sdl();
    playback.device = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (playback.device == 0)
        return false;
    sdl.PauseAudioDevice(playback.device, 0);
    return true;
}

// Without a presenter of its own, the player's messages go to stderr.
void PrintMessage(const QString& text)
{
    std::fprintf(stderr, "velmoran: %s\n", qPrintable(text));
}

} // namespace

// What the player thread and the player share. The thread keeps it alive
// for as long as it runs, so a player that stopped waiting for it (or is
// gone) leaves it nothing dangling.
struct TMidasPlay::Session {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool cancelled = false;
    bool started = false; // the start has succeeded or failed
    bool playing = false;
    bool ended = false;          // the thread has let go of the sound system
    bool silent = false;         // opens no sound system at all
    TMidasPlay* owner = nullptr; // cleared, under the mutex, before the player goes

    void report(const QString& text)
    {
        const std::lock_guard lock(mutex);
        if (owner != nullptr)
            owner->report(text);
    }

    // Opens the sound system and plays until cancelled, then closes it.
    void run(const QByteArray& bytes, bool loop, const RenderWatch& watch);
    std::unique_ptr<Playback> open(const QByteArray& bytes, bool loop, const RenderWatch& watch);
};

std::unique_ptr<Playback> TMidasPlay::Session::open(const QByteArray& bytes, bool loop,
                                                    const RenderWatch& watch)
{
    if (silent)
        return nullptr;
    auto playback = std::make_unique<Playback>();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool sdlChosen = driver != nullptr && *driver != '\0';
    if (sdlChosen && !playback->audio.emplace().ok()) {
        report(QStringLiteral("Cannot Access Sound Routines!"));
        return nullptr;
    }
    playback->watch = watch;
    const OpenmptLibrary* mpt = OpenOpenmptLibrary();
    if (mpt == nullptr)
        return nullptr; // said on stderr; the program is simply silent
    playback->module.emplace(*mpt, bytes.constData(), std::size_t(bytes.size()));
    if (!*playback->module)
        return nullptr; // not a module we can play: stay silent
    mpt->module_select_subsong(playback->module->get(), 0);
    mpt->module_set_repeat_count(playback->module->get(), loop ? -1 : 0);

    if (!sdlChosen) {
        Playback* target = playback.get();
        SoundServerAttempt attempt = StartSoundServer(
            SampleRate, "velmoran",
            [target](float* out, std::size_t frames) { Render(*target, out, frames); },
            ServerPatience);
        // A server that is there but does not answer would hold SDL's
        // PulseAudio driver just the same, without a time limit.
        if (attempt.timedOut)
            return nullptr;
        playback->server = std::move(attempt.stream);
    }
    if (!playback->server) {
        if (!playback->audio && !playback->audio.emplace().ok()) {
            report(QStringLiteral("Cannot Access Sound Routines!"));
            return nullptr;
        }
        if (!OpenSdlDevice(*playback))
            return nullptr; // no device: the program is simply silent
    }
    return playback;
}

void TMidasPlay::Session::run(const QByteArray& bytes, bool loop, const RenderWatch& watch)
{
    bool stoppedEarly = false;
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, HoldPatience, [this] { return !held || cancelled; });
        stoppedEarly = cancelled;
    }
    std::unique_ptr<Playback> playback;
    if (!stoppedEarly) // a Stop during the hold: nothing is opened
        playback = open(bytes, loop, watch);
    {
        std::unique_lock lock(mutex);
        started = true;
        playing = playback != nullptr && !cancelled;
        changed.notify_all();
        changed.wait(lock, [this] { return cancelled; });
        playing = false;
    }
    playback.reset(); // closes the output, frees the module, releases SDL
    {
        const std::lock_guard lock(mutex);
        ended = true;
    }
    changed.notify_all();
}

TMidasPlay::TMidasPlay(QObject* parent) : QObject(parent), presenter_(PrintMessage)
{
}

TMidasPlay::~TMidasPlay()
{
    Stop();
}

void TMidasPlay::Play()
{
    Stop();
    std::optional<QByteArray> module = ReadModuleFile(ModFile);
    if (!module) {
        report(QStringLiteral("Invalid File Name : ") + ModFile);
        return;
    }
    auto session = std::make_shared<Session>();
    session->held = std::exchange(holdNext_, false);
    session->silent = silent_;
    session->owner = this;
    try {
        std::thread([session, bytes = std::move(*module), loop = LoopPlay, watch = renderWatch_] {
            session->run(bytes, loop, watch);
        }).detach();
    } catch (const std::system_error&) {
        return; // no thread to be had (a process limit): silent, like a device that will not open
    }
    session_ = session;
}

void TMidasPlay::holdStart()
{
    holdNext_ = true;
}

void TMidasPlay::releaseStart()
{
    if (!session_)
        return;
    {
        const std::lock_guard lock(session_->mutex);
        session_->held = false;
    }
    session_->changed.notify_all();
}

void TMidasPlay::report(const QString& text)
{
    // Shown on the GUI thread, from the event loop; dropped if the player is gone by then.
    QMetaObject::invokeMethod(
        this, [this, text] { presenter_(text); }, Qt::QueuedConnection);
}

void TMidasPlay::waitForStart()
{
    releaseStart();
    if (!session_)
        return;
    std::unique_lock lock(session_->mutex);
    session_->changed.wait_for(lock, StartPatience, [this] { return session_->started; });
}

bool TMidasPlay::playing() const
{
    if (!session_)
        return false;
    const std::lock_guard lock(session_->mutex);
    return session_->playing;
}

void TMidasPlay::Stop()
{
    const std::shared_ptr<Session> session = std::exchange(session_, nullptr);
    if (!session)
        return;
    std::unique_lock lock(session->mutex);
    session->owner = nullptr; // its messages are dropped from now on
    session->cancelled = true;
    session->changed.notify_all();
    if (!session->changed.wait_for(lock, StopPatience, [&] { return session->ended; }))
        leftRunning_ = true; // stuck in the sound system: it ends with the process
}
