#pragma once

#include <pulse/pulseaudio.h>

// The PulseAudio client calls the player uses, opened at run time: linked to
// the program, libpulse and the dozen libraries it pulls in held every start
// back by some 2 ms, before any music was wanted.
struct PulseLibrary {
    decltype(&pa_threaded_mainloop_new) mainloop_new;
    decltype(&pa_threaded_mainloop_free) mainloop_free;
    decltype(&pa_threaded_mainloop_start) mainloop_start;
    decltype(&pa_threaded_mainloop_stop) mainloop_stop;
    decltype(&pa_threaded_mainloop_lock) mainloop_lock;
    decltype(&pa_threaded_mainloop_unlock) mainloop_unlock;
    decltype(&pa_threaded_mainloop_wait) mainloop_wait;
    decltype(&pa_threaded_mainloop_signal) mainloop_signal;
    decltype(&pa_threaded_mainloop_get_api) mainloop_get_api;
    decltype(&pa_context_new) context_new;
    decltype(&pa_context_set_state_callback) context_set_state_callback;
    decltype(&pa_context_connect) context_connect;
    decltype(&pa_context_get_state) context_get_state;
    decltype(&pa_context_disconnect) context_disconnect;
    decltype(&pa_context_unref) context_unref;
    decltype(&pa_stream_new) stream_new;
    decltype(&pa_stream_set_state_callback) stream_set_state_callback;
    decltype(&pa_stream_set_write_callback) stream_set_write_callback;
    decltype(&pa_stream_connect_playback) stream_connect_playback;
    decltype(&pa_stream_get_state) stream_get_state;
    decltype(&pa_stream_begin_write) stream_begin_write;
    decltype(&pa_stream_cancel_write) stream_cancel_write;
    decltype(&pa_stream_write) stream_write;
    decltype(&pa_stream_disconnect) stream_disconnect;
    decltype(&pa_stream_unref) stream_unref;
};

// Opens libpulse on first use and keeps it; nullptr when it cannot be opened.
const PulseLibrary* OpenPulseLibrary();
