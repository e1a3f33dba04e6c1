/*
 * Decodes a module from memory through the library's function table, which the deleter keeps for
 * destroying it later.
 */
#include "openmpt_library.h"

OpenmptModule::OpenmptModule(const OpenmptLibrary& library, const void* bytes, std::size_t size)
    : module_(library.module_create_from_memory2(bytes, size, library.log_func_silent, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr),
              Destroy{&library})
{
}
