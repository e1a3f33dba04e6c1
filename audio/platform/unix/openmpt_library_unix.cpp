/*
 * Fills one static table with libopenmpt's functions, found by name at run time, and hands out a
 * pointer to it. The first call does the loading; its outcome, success or failure, stands for the
 * life of the process.
 */
#include "openmpt_library.h"

#include <cstdio>

#include "runtime_library.h"

namespace {

const OpenmptLibrary* Open()
{
    static OpenmptLibrary mpt{};
    RuntimeLibrary library("libopenmpt.so.0");
    library.find("openmpt_module_create_from_memory2", mpt.module_create_from_memory2);
    library.find("openmpt_module_destroy", mpt.module_destroy);
    library.find("openmpt_module_select_subsong", mpt.module_select_subsong);
    library.find("openmpt_module_set_repeat_count", mpt.module_set_repeat_count);
    library.find("openmpt_module_read_interleaved_float_stereo",
                 mpt.module_read_interleaved_float_stereo);
    library.find("openmpt_log_func_silent", mpt.log_func_silent);
    // One missing function refuses the whole table, so a caller given a table finds no null entry.
    if (!library.complete()) {
        std::fprintf(stderr, "velmoran: no module player (%s); the music stays silent\n",
                     library.failure().c_str());
        return nullptr;
    }
    return &mpt;
}

} // namespace

const OpenmptLibrary* OpenOpenmptLibrary()
{
    static const OpenmptLibrary* const mpt = Open(); // thread-safe, once
    return mpt;
}
