/*
 * Loads PulseAudio's client library at run time and fills a table of function pointers from it.
 * OpenPulseLibrary runs Open on its first call and keeps the answer, a null pointer included, so a
 * failed load is not tried again. Open passes each symbol name with its table slot to a Finder,
 * which remembers whether one was missing.
 */
#include "pulse_library.h"

#include <dlfcn.h>

namespace {

class Finder {
public:
    explicit Finder(void* library) : library_(library) {}

    // Function is deduced from the slot, so the address takes whatever pointer type the slot
    // declares; the compiler cannot check that name and slot belong together.
    template <typename Function> void operator()(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library_, name));
        // One miss keeps this false, whatever the later lookups find.
        found_ = found_ && function != nullptr;
    }
    bool found() const { return found_; }

private:
    void* library_;
    bool found_ = true;
};

const PulseLibrary* Open()
{
    // Static because its address is handed out and must stay valid after Open returns.
    static PulseLibrary pa{};
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load instead
    // of a later call.
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    Finder find(library);
    find("pa_threaded_mainloop_new", pa.mainloop_new);
    find("pa_threaded_mainloop_free", pa.mainloop_free);
    find("pa_threaded_mainloop_start", pa.mainloop_start);
    find("pa_threaded_mainloop_stop", pa.mainloop_stop);
    find("pa_threaded_mainloop_lock", pa.mainloop_lock);
    find("pa_threaded_mainloop_unlock", pa.mainloop_unlock);
    find("pa_threaded_mainloop_wait", pa.mainloop_wait);
    find("pa_threaded_mainloop_signal", pa.mainloop_signal);
    find("pa_threaded_mainloop_get_api", pa.mainloop_get_api);
    find("pa_context_new", pa.context_new);
    find("pa_context_set_state_callback", pa.context_set_state_callback);
    find("pa_context_connect", pa.context_connect);
    find("pa_context_get_state", pa.context_get_state);
    find("pa_context_disconnect", pa.context_disconnect);
    find("pa_context_unref", pa.context_unref);
    find("pa_stream_new", pa.stream_new);
    find("pa_stream_set_state_callback", pa.stream_set_state_callback);
    find("pa_stream_set_write_callback", pa.stream_set_write_callback);
    find("pa_stream_connect_playback", pa.stream_connect_playback);
    find("pa_stream_get_state", pa.stream_get_state);
    find("pa_stream_begin_write", pa.stream_begin_write);
    find("pa_stream_cancel_write", pa.stream_cancel_write);
    find("pa_stream_write", pa.stream_write);
    find("pa_stream_disconnect", pa.stream_disconnect);
    find("pa_stream_unref", pa.stream_unref);
    return find.found() ? &pa : nullptr; // never closed: its threads may outlive a stream
}

} // namespace

const PulseLibrary* OpenPulseLibrary()
{
    static const PulseLibrary* const pa = Open(); // thread-safe, once
    return pa;
}
