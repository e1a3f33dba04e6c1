#include "sdl_audio.h"

// Linked into the program: SDL plays through WASAPI, one of Windows' own
// libraries, so nothing is there to be loaded later.
const SdlAudio* OpenSdlAudio()
{
    static const SdlAudio sdl{
        SDL_SetHint,          SDL_InitSubSystem,    SDL_QuitSubSystem, SDL_OpenAudioDevice,
        SDL_PauseAudioDevice, SDL_CloseAudioDevice, SDL_GetError,
    };
    return &sdl;
}
