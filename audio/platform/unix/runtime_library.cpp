/*
 * Opens a shared library and looks up its functions, keeping the text of the first failure only.
 * After a failed open each lookup returns nullptr at once, so the reason for the open's failure
 * stays.
 */
#include "runtime_library.h"

#include <dlfcn.h>

RuntimeLibrary::RuntimeLibrary(const char* soname)
    : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (handle_ == nullptr) {
        const char* error = ::dlerror();
        failure_ = error != nullptr ? error : std::string(soname) + ": cannot be opened";
    }
}

void* RuntimeLibrary::lookUp(const char* name)
{
    if (handle_ == nullptr)
        return nullptr;
    ::dlerror(); // clears an earlier error
    void* function = ::dlsym(handle_, name);
    if (function == nullptr && failure_.empty()) {
        const char* error = ::dlerror();
        failure_ = error != nullptr ? error : std::string(name) + ": not found";
    }
    return function;
}
