#include "explorer_selection_win.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <memory>

namespace {

struct FreeItemList {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};

// COM for this thread, for as long as it stands.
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

} // namespace

bool ShowInExplorer(const std::wstring& file)
{
    const ComScope com;
    const std::unique_ptr<ITEMIDLIST, FreeItemList> item(ILCreateFromPathW(file.c_str()));
    if (!item)
        return false;
    return SUCCEEDED(SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0));
}
