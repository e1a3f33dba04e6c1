/*
 * Turns a path into a shell item list and has Explorer open the parent folder with that item
 * selected, inside a COM scope that outlives the list.
 */
#include "explorer_selection_win.h"
#include "com_scope_win.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <memory>

namespace {

struct FreeItemList {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};

} // namespace

bool ShowInExplorer(const std::wstring& file)
{
    const ComScope com;
    const std::unique_ptr<ITEMIDLIST, FreeItemList> item(ILCreateFromPathW(file.c_str()));
    if (!item)
        return false;
    // With a count of zero, the list names the item to select rather than a folder.
    return SUCCEEDED(SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0));
}
