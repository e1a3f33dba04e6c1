#pragma once

#include <windows.h>

#include <objbase.h>

// COM for this thread while the scope lasts (single-threaded apartment, as
// the shell and mail programs' MAPI providers expect); left as it was when
// the thread had it already in another mode.
class ComScope {
public:
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (ok_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};
