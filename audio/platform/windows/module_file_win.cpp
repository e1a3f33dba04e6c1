/*
 * Reads a whole file into memory, and gives nullopt when it cannot be opened or is a directory,
 * pipe or device.
 */
#include "module_file.h"

#include <windows.h>

#include <memory>

std::optional<QByteArray> ReadModuleFile(const QString& path)
{
    const std::wstring name = path.toStdWString();
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Owned only after the check above: INVALID_HANDLE_VALUE is not null, so the unique_ptr would
    // pass it to CloseHandle.
    const std::unique_ptr<void, decltype(&CloseHandle)> owner(handle, CloseHandle);
    BY_HANDLE_FILE_INFORMATION info{};
    // CreateFileW also opens pipes and devices, where a read could block.
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    QByteArray bytes;
    char piece[64 * 1024];
    for (DWORD read = 0; ReadFile(handle, piece, sizeof piece, &read, nullptr) && read > 0;)
        bytes.append(piece, qsizetype(read));
    return bytes;
}
