/*
 * Looks up the PulseAudio client's functions by name and gathers them in one static table that
 * callers share. Open runs once; later calls return the same pointer, or the same nullptr, so a
 * failed load is not tried again.
 */
#include "pulse_library.h"

#include <cstdio>

#include "runtime_library.h"

namespace {

const PulseLibrary* Open()
{
    // Static, because the returned pointer must stay valid after Open returns. The RuntimeLibrary
    // below is a mere local, yet the functions stay loaded, since it does not close its handle
    // when it goes.
    static PulseLibrary pa{};
    RuntimeLibrary library("libpulse.so.0");
    library.find("pa_threaded_mainloop_new", pa.mainloop_new);
    library.find("pa_threaded_mainloop_free", pa.mainloop_free);
    library.find("pa_threaded_mainloop_start", pa.mainloop_start);
    library.find("pa_threaded_mainloop_stop", pa.mainloop_stop);
    library.find("pa_threaded_mainloop_lock", pa.mainloop_lock);
    library.find("pa_threaded_mainloop_unlock", pa.mainloop_unlock);
    library.find("pa_threaded_mainloop_wait", pa.mainloop_wait);
    library.find("pa_threaded_mainloop_signal", pa.mainloop_signal);
    library.find("pa_threaded_mainloop_get_api", pa.mainloop_get_api);
    library.find("pa_context_new", pa.context_new);
    library.find("pa_context_set_state_callback", pa.context_set_state_callback);
    library.find("pa_context_connect", pa.context_connect);
    library.find("pa_context_get_state", pa.context_get_state);
    library.find("pa_context_disconnect", pa.context_disconnect);
    library.find("pa_context_unref", pa.context_unref);
    library.find("pa_stream_new", pa.stream_new);
    library.find("pa_stream_set_state_callback", pa.stream_set_state_callback);
    library.find("pa_stream_set_write_callback", pa.stream_set_write_callback);
    library.find("pa_stream_connect_playback", pa.stream_connect_playback);
    library.find("pa_stream_get_state", pa.stream_get_state);
    library.find("pa_stream_begin_write", pa.stream_begin_write);
    library.find("pa_stream_cancel_write", pa.stream_cancel_write);
    library.find("pa_stream_write", pa.stream_write);
    library.find("pa_stream_disconnect", pa.stream_disconnect);
    library.find("pa_stream_unref", pa.stream_unref);
    // A failed lookup does not stop the later ones, so this single check covers them all. A table
    // with gaps is not handed out: its users call the entries without testing them.
    if (!library.complete()) {
        std::fprintf(stderr, "velmoran: no PulseAudio client (%s); trying SDL\n",
                     library.failure().c_str());
        return nullptr;
    }
    return &pa;
}

} // namespace

const PulseLibrary* OpenPulseLibrary()
{
    static const PulseLibrary* const pa = Open(); // thread-safe, once
    return pa;
}
