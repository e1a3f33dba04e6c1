#include "TMidasPlay.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include <libopenmpt/libopenmpt.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "pace_counter.h"
#include "pulse_output.h"
#include "sdl_audio.h"

namespace {

constexpr int SampleRate = 48000;
// Frames per SDL callback: large enough that the audio thread wakes rarely;
// the latency does not matter for music that only loops in the background.
constexpr Uint16 BufferFrames = 4096;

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

}  // namespace

// The music goes straight to the desktop's sound server when one answers and
// SDL_AUDIODRIVER names no driver: SDL 2.26 gives PulseAudio a buffer of one
// callback and wakes for every small request, dozens of times a second. SDL
// plays it everywhere else (ALSA, and its test drivers).
struct TMidasPlay::Playback {
    std::optional<AudioSubsystem> audio;
    std::ostringstream loaderLog;  // keeps libopenmpt's warnings off stderr; outlives the module
    std::unique_ptr<openmpt::module> module;
    std::unique_ptr<PulseOutput> server;
    SDL_AudioDeviceID device = 0;
    // Frames rendered against wall time, for the benchmark (VELMORAN_PACE_LOG).
    std::unique_ptr<PaceCounter> pace;
    std::string paceLog;

    ~Playback()
    {
        server.reset();  // stops its thread before the module goes
        if (device != 0)
            audio->sdl().CloseAudioDevice(device);  // joins the audio thread before the module goes
        if (pace)
            pace->writeTo(paceLog.c_str());
    }
};

namespace {

void Render(TMidasPlay::Playback& playback, float* out, std::size_t frames)
{
    const std::size_t rendered = playback.module->read_interleaved_stereo(SampleRate, frames, out);
    std::memset(out + rendered * 2, 0, (frames - rendered) * 2 * sizeof(float));
    if (playback.pace)
        playback.pace->add(frames);
}

void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
{
    Render(*static_cast<TMidasPlay::Playback*>(userdata), reinterpret_cast<float*>(stream),
           std::size_t(length) / (2 * sizeof(float)));
}

bool OpenSdlDevice(TMidasPlay::Playback& playback)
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

void ShowPlainBox(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace

TMidasPlay::TMidasPlay(QObject* parent) : QObject(parent), presenter_(ShowPlainBox) {}

TMidasPlay::~TMidasPlay()
{
    Stop();
}

void TMidasPlay::Play()
{
    Stop();
    QFile file(ModFile);
    if (!QFileInfo(ModFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("Invalid File Name : ") + ModFile);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        held_ = holdNext_;
        holdNext_ = false;
        cancelled_ = false;
    }
    starter_ = std::thread(&TMidasPlay::start, this, file.readAll(), LoopPlay);
}

void TMidasPlay::holdStart()
{
    const std::lock_guard lock(mutex_);
    holdNext_ = true;
}

void TMidasPlay::releaseStart()
{
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

// On the starter thread.
void TMidasPlay::start(QByteArray bytes, bool loop)
{
    {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(1), [this] { return !held_; });
        if (cancelled_)
            return;  // stopped before it began
    }
    auto playback = std::make_unique<Playback>();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool sdlChosen = driver != nullptr && *driver != '\0';
    if (sdlChosen && !playback->audio.emplace().ok()) {
        report(QStringLiteral("Cannot Access Sound Routines!"));
        return;
    }
    if (const char* paceLog = std::getenv("VELMORAN_PACE_LOG")) {
        playback->pace = std::make_unique<PaceCounter>(SampleRate);
        playback->paceLog = paceLog;
    }
    try {
        playback->module = std::make_unique<openmpt::module>(
            bytes.constData(), std::size_t(bytes.size()), playback->loaderLog);
    } catch (const std::exception&) {
        return;  // not a module we can play: stay silent
    }
    playback->module->select_subsong(0);
    playback->module->set_repeat_count(loop ? -1 : 0);

    if (!sdlChosen) {
        Playback* target = playback.get();
        playback->server = PulseOutput::start(SampleRate, "velmoran",
                                              [target](float* out, std::size_t frames) {
                                                  Render(*target, out, frames);
                                              });
    }
    if (!playback->server) {
        if (!playback->audio && !playback->audio.emplace().ok()) {
            report(QStringLiteral("Cannot Access Sound Routines!"));
            return;
        }
        if (!OpenSdlDevice(*playback))
            return;  // no device: the program is simply silent
    }
    const std::lock_guard lock(mutex_);
    playback_ = std::move(playback);
}

void TMidasPlay::report(const QString& text)
{
    // Shown on the GUI thread, from the event loop; dropped if the player is gone by then.
    QMetaObject::invokeMethod(this, [this, text] { presenter_(text); }, Qt::QueuedConnection);
}

void TMidasPlay::waitForStart()
{
    releaseStart();
    if (starter_.joinable())
        starter_.join();
}

bool TMidasPlay::playing() const
{
    const std::lock_guard lock(mutex_);
    return playback_ != nullptr;
}

void TMidasPlay::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    waitForStart();
    std::unique_ptr<Playback> playback;
    {
        const std::lock_guard lock(mutex_);
        playback = std::move(playback_);
    }
    playback.reset();  // closes the device, frees the module, releases SDL
}
