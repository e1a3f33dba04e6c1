/*
 * Loads SDL2 at run time and gives out a table of its audio functions, or a null pointer if the
 * library or one function is missing. The first call to OpenSdlAudio does the work through Open,
 * and later calls get the same answer.
 */
#include "sdl_audio.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const SdlAudio* Open()
{
    static SdlAudio sdl{};
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    // The chain stops at the first miss and leaves later slots null; that partly filled table is
    // not returned.
    const bool found = Find(library, "SDL_SetHint", sdl.SetHint) &&
                       Find(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                       Find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
                       Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                       Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                       Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                       Find(library, "SDL_GetError", sdl.GetError);
    return found ? &sdl : nullptr; // never closed: SDL keeps threads and handlers
}

} // namespace

const SdlAudio* OpenSdlAudio()
{
    static const SdlAudio* const sdl = Open(); // thread-safe, once
    return sdl;
}
