/*
 * Wraps the few Win32 calls the platform tests need behind Qt types: opening files with chosen
 * share modes, ending a session and finding the temporary folder.
 */
#include "win32_probe.h"

#include <QDir>

#include <windows.h>

HeldOpen::HeldOpen(const QString& path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                                      0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; mapping it to null lets
    // held() and the destructor test for one value.
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

HeldOpen::~HeldOpen()
{
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

bool OpensWithoutSharingDeletion(const QString& path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

void SendEndSession(quintptr window, bool ending)
{
    // SendMessageW returns only once the window has handled the message, so callers can check the
    // effect straight away.
    SendMessageW(reinterpret_cast<HWND>(window), WM_ENDSESSION, ending ? TRUE : FALSE,
                 ENDSESSION_LOGOFF);
}

QString TemporaryFolder()
{
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    // GetTempPathW ends the path with a backslash, which is cut off; on failure the length is 0
    // and the result is empty.
    return QDir::fromNativeSeparators(
        QString::fromWCharArray(folder, int(length)).chopped(length > 0 ? 1 : 0));
}
