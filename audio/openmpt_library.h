#pragma once

#include <libopenmpt/libopenmpt.h>

#include <memory>

// libopenmpt's C calls the player uses. On Linux opened at run time
// (platform/unix): linked to the program, libopenmpt and the four decoders
// it pulls in (mpg123, Ogg, Vorbis) were loaded and relocated before the
// window's first paint, which needs none of them. On Windows linked in
// (platform/windows), a build of its own with none of those decoders.
struct OpenmptLibrary {
    decltype(&openmpt_module_create_from_memory2) module_create_from_memory2;
    decltype(&openmpt_module_destroy) module_destroy;
    decltype(&openmpt_module_select_subsong) module_select_subsong;
    decltype(&openmpt_module_set_repeat_count) module_set_repeat_count;
    decltype(&openmpt_module_read_interleaved_float_stereo) module_read_interleaved_float_stereo;
    decltype(&openmpt_log_func_silent) log_func_silent;
};

// Opens libopenmpt on first use and keeps it; nullptr when it cannot be opened.
const OpenmptLibrary* OpenOpenmptLibrary();

// A module decoded from memory, destroyed with it.
class OpenmptModule {
public:
    // Empty when the bytes are not a module libopenmpt can play. Its
    // warnings are not printed.
    OpenmptModule(const OpenmptLibrary& library, const void* bytes, std::size_t size);

    explicit operator bool() const { return module_ != nullptr; }
    openmpt_module* get() const { return module_.get(); }
    const OpenmptLibrary& library() const { return *module_.get_deleter().library; }

private:
    struct Destroy {
        const OpenmptLibrary* library;
        void operator()(openmpt_module* module) const { library->module_destroy(module); }
    };

    std::unique_ptr<openmpt_module, Destroy> module_;
};
