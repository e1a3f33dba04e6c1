/*
 * Fills one static table with the SDL2 functions the player needs, found by name when first asked
 * for. Open runs once, and its result, table or nullptr, serves every later call.
 */
#include "sdl_audio.h"

#include <cstdio>

#include "runtime_library.h"

namespace {

const SdlAudio* Open()
{
    static SdlAudio sdl{};
    RuntimeLibrary library("libSDL2-2.0.so.0");
    library.find("SDL_SetHint", sdl.SetHint);
    library.find("SDL_InitSubSystem", sdl.InitSubSystem);
    library.find("SDL_QuitSubSystem", sdl.QuitSubSystem);
    library.find("SDL_OpenAudioDevice", sdl.OpenAudioDevice);
    library.find("SDL_PauseAudioDevice", sdl.PauseAudioDevice);
    library.find("SDL_CloseAudioDevice", sdl.CloseAudioDevice);
    library.find("SDL_GetError", sdl.GetError);
    // Covers a failed open and a missing function alike, since both leave a failure text.
    if (!library.complete()) {
        std::fprintf(stderr, "velmoran: no SDL2 (%s); the music stays silent\n",
                     library.failure().c_str());
        return nullptr;
    }
    return &sdl;
}

} // namespace

const SdlAudio* OpenSdlAudio()
{
    static const SdlAudio* const sdl = Open(); // thread-safe, once
    return sdl;
}
