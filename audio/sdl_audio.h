#pragma once

#include <SDL.h>

// SDL2's audio calls: on Linux opened at run time (platform/unix), on
// Windows linked in (platform/windows). The Linux SDL2 library pulls in some
// thirty others (X, Wayland, DRM, ALSA, PulseAudio); linked to the program,
// loading them held every start back by about 10 ms and 2 MB, while the music
// mostly goes to the sound server without SDL.
struct SdlAudio {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_GetError) GetError;
};

// Opens libSDL2 on first use and keeps it; nullptr when it cannot be opened.
const SdlAudio* OpenSdlAudio();
