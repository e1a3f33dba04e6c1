#include "sound_server.h"

SoundServerAttempt StartSoundServer(int, const char*, RenderFrames, std::chrono::milliseconds)
{
    return {}; // SDL plays through WASAPI, the system's own
}
