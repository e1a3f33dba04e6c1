#include "openmpt_library.h"

// Linked into the program: one file to hand out, and nothing to look for.
const OpenmptLibrary* OpenOpenmptLibrary()
{
    static const OpenmptLibrary mpt{
        openmpt_module_create_from_memory2,
        openmpt_module_destroy,
        openmpt_module_select_subsong,
        openmpt_module_set_repeat_count,
        openmpt_module_read_interleaved_float_stereo,
        openmpt_log_func_silent,
    };
    return &mpt;
}
