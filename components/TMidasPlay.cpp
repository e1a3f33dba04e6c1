#include "TMidasPlay.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cstring>
#include <sstream>

namespace {

constexpr int SampleRate = 48000;
// Frames per callback: large enough that a sound server never starves and
// the audio thread wakes rarely; the latency does not matter for music that
// only loops in the background.
constexpr Uint16 BufferFrames = 4096;

// One reference on SDL's audio subsystem.
class AudioSubsystem {
public:
    AudioSubsystem()
    {
        // SDL's own SIGINT/SIGTERM handlers would swallow those signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    ~AudioSubsystem()
    {
        if (ok_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length);

}  // namespace

struct TMidasPlay::Playback {
    AudioSubsystem audio;
    std::ostringstream loaderLog;  // keeps libopenmpt's warnings off stderr; outlives the module
    std::unique_ptr<openmpt::module> module;
    SDL_AudioDeviceID device = 0;

    ~Playback()
    {
        if (device != 0)
            SDL_CloseAudioDevice(device);  // joins the audio thread before the module goes
    }
};

namespace {

void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
{
    auto* playback = static_cast<TMidasPlay::Playback*>(userdata);
    const std::size_t frames = std::size_t(length) / (2 * sizeof(float));
    const std::size_t rendered =
        playback->module->read_interleaved_stereo(SampleRate, frames, reinterpret_cast<float*>(stream));
    std::memset(stream + rendered * 2 * sizeof(float), 0, (frames - rendered) * 2 * sizeof(float));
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
    starter_ = std::thread(&TMidasPlay::start, this, file.readAll(), LoopPlay);
}

// On the starter thread.
void TMidasPlay::start(QByteArray bytes, bool loop)
{
    auto playback = std::make_unique<Playback>();
    if (!playback->audio.ok()) {
        report(QStringLiteral("Cannot Access Sound Routines!"));
        return;
    }
    try {
        playback->module = std::make_unique<openmpt::module>(
            bytes.constData(), std::size_t(bytes.size()), playback->loaderLog);
    } catch (const std::exception&) {
        return;  // not a module we can play: stay silent
    }
    playback->module->select_subsong(0);
    playback->module->set_repeat_count(loop ? -1 : 0);

    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = FillBuffer;
    wanted.userdata = playback.get();
    SDL_AudioSpec obtained{};
    playback->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (playback->device == 0)
        return;  // no device: the program is simply silent
    SDL_PauseAudioDevice(playback->device, 0);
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
    waitForStart();
    std::unique_ptr<Playback> playback;
    {
        const std::lock_guard lock(mutex_);
        playback = std::move(playback_);
    }
    playback.reset();  // closes the device, frees the module, releases SDL
}
