/*
 * Hands a mail with one attachment to the default mail program through Simple MAPI and blocks
 * until it answers. The library and its entry point are looked up on each call, and either one
 * missing gives NoClient. The COM scope is declared first, so the library is released before COM
 * is.
 */
#include "mapi_mail_win.h"
#include "com_scope_win.h"
#include "mapi_structs_win.h"

#include <windows.h>

#include <mapi.h>
#include <objbase.h>

#include <memory>
#include <type_traits>

namespace {

using SendMailW = ULONG(WINAPI*)(LHANDLE session, ULONG_PTR window, MapiMessageW* message,
                                 FLAGS flags, ULONG reserved);

struct FreeLibraryCall {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

} // namespace

MapiOutcome SendByMapi(const std::wstring& file, const std::wstring& subject,
                       const std::wstring& address)
{
    const ComScope com;
    // The flag confines the search to the system folder, so a MAPI32.DLL beside the program is not
    // picked up.
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeLibraryCall> library(
        LoadLibraryExW(L"MAPI32.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!library)
        return MapiOutcome::NoClient;
    const auto send = reinterpret_cast<SendMailW>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "MAPISendMailW")));
    if (send == nullptr)
        return MapiOutcome::NoClient;

    // The structures take pointers to writable text, hence these copies, which must live until
    // send returns.
    std::wstring path = file;
    // Without a separator, npos + 1 wraps to 0 and the whole string is the name;
    // "C:\Users\app.pdf" has its last one at 8 and gives "app.pdf".
    std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
    std::wstring title = subject;
    std::wstring recipientName = address;
    std::wstring recipientAddress = L"SMTP:" + address;
    MapiFileDescW attachment{};
    attachment.nPosition = ULONG(-1); // no place in the text
    attachment.lpszPathName = path.data();
    attachment.lpszFileName = name.data();
    MapiRecipDescW recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = recipientName.data();
    recipient.lpszAddress = recipientAddress.data();
    MapiMessageW message{};
    message.lpszSubject = title.data();
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = 1;
    message.lpFiles = &attachment;

    switch (send(0, 0, &message, MAPI_DIALOG | MAPI_LOGON_UI, 0)) {
    case SUCCESS_SUCCESS:
        return MapiOutcome::Handed;
    case MAPI_USER_ABORT:
        return MapiOutcome::Cancelled;
    // Any other code, a failed logon included, counts as no client, so the caller can fall back.
    default:
        return MapiOutcome::NoClient;
    }
}
