#pragma once

#include <string>

// A shared library opened at run time (dlopen) and never closed: the sound
// libraries keep threads and handlers that may outlive any one use of them.
// Each function is looked up by name; what went wrong first is kept as
// dlerror() said it, for the one line the caller prints when it falls back.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* soname);

    template <typename Function> void find(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(lookUp(name));
    }

    // Opened, and every function found.
    bool complete() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    void* lookUp(const char* name);

    void* handle_ = nullptr;
    std::string failure_;
};
