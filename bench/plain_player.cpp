// The floor for our music: libopenmpt playing one tune in a loop, with no
// window, through the same output as our player: straight to the sound
// server, or through SDL (4096-frame buffers) when SDL_AUDIODRIVER is set.
// Runs until SIGTERM or SIGINT. With PLAIN_PLAYER_PACE_LOG=FILE it writes the
// playback pace there at the end (see bench/pace_counter.h).
// Usage: plain_player TUNE.xm
#include <libopenmpt/libopenmpt.hpp>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "pace_counter.h"
#include "pulse_output.h"
#include "sdl_audio.h"

namespace {

constexpr int SampleRate = 48000;

struct Player {
    std::unique_ptr<openmpt::module> module;
    PaceCounter pace{SampleRate};

    void render(float* out, std::size_t frames)
    {
        const std::size_t rendered = module->read_interleaved_stereo(SampleRate, frames, out);
        std::memset(out + rendered * 2, 0, (frames - rendered) * 2 * sizeof(float));
        pace.add(frames);
    }
};

void SDLCALL Fill(void* userdata, Uint8* stream, int length)
{
    static_cast<Player*>(userdata)->render(reinterpret_cast<float*>(stream),
                                           std::size_t(length) / (2 * sizeof(float)));
}

// Through SDL, opened at run time as our player does; returns the device,
// 0 when none opens.
SDL_AudioDeviceID OpenSdl(const SdlAudio& sdl, Player& player)
{
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 4096;
    wanted.callback = Fill;
    wanted.userdata = &player;
    const SDL_AudioDeviceID device = sdl.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device != 0)
        sdl.PauseAudioDevice(device, 0);
    return device;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: plain_player TUNE.xm\n", stderr);
        return 2;
    }
    // Signals are taken by sigwait below, so no thread may take them first.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::ostringstream log;
    Player player;
    player.module = std::make_unique<openmpt::module>(bytes, log);
    player.module->select_subsong(0);
    player.module->set_repeat_count(-1);

    std::unique_ptr<PulseOutput> server;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || *driver == '\0')
        server =
            PulseOutput::start(SampleRate, "plain_player", [&player](float* out, std::size_t n) {
                player.render(out, n);
            }).output;
    const SdlAudio* sdl = server ? nullptr : OpenSdlAudio();
    const SDL_AudioDeviceID device = sdl != nullptr ? OpenSdl(*sdl, player) : 0;
    if (!server && device == 0) {
        std::fprintf(stderr, "plain_player: no sound output: %s\n",
                     sdl != nullptr ? sdl->GetError() : "no SDL2");
        return 1;
    }
    int signal = 0;
    sigwait(&stop, &signal);
    server.reset();
    if (device != 0)
        sdl->CloseAudioDevice(device);
    if (const char* path = std::getenv("PLAIN_PLAYER_PACE_LOG"))
        player.pace.writeTo(path);
    return 0;
}
