#include "file_swap_win.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <utility>

#include "file_failure.h"

namespace {

// Another program holds the file against writers (an editor, Explorer's
// preview), or it is read-only, or the folder takes no new file.
bool IsRefusal(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return true;
    default:
        return false;
    }
}

FileFailure CreateFailure(const std::string& shownName, DWORD error)
{
    if (IsRefusal(error))
        return FileFailure::refused(int(error));
    if (error == ERROR_PATH_NOT_FOUND) // the folder itself was removed
        return FileFailure::folderGone(shownName, int(error));
    return FileFailure::notCreated(shownName, int(error));
}

// The new file beside the target: closed, and removed unless kept.
class TemporaryFile {
public:
    TemporaryFile(HANDLE handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }

    HANDLE handle() const { return handle_; }
    const std::wstring& path() const { return path_; }

    // Closing is part of writing: its failure can be a lost write.
    void close()
    {
        if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)))
            throw FileFailure::inOut(int(GetLastError()));
    }
    void keep() { path_.clear(); }

private:
    HANDLE handle_;
    std::wstring path_;
};

// A name no other file has, beside the target, created new and written
// through to the disk; only this process may open it until it is closed.
TemporaryFile CreateBeside(const std::wstring& target, const std::string& shownName)
{
    constexpr std::wstring_view Letters =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = target + L".";
        for (int i = 0; i < 6; ++i)
            path += Letters[random() % Letters.size()];
        path += L".tmp";
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return TemporaryFile(handle, std::move(path));
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw CreateFailure(shownName, error);
    }
    throw FileFailure::notCreated(shownName, int(ERROR_FILE_EXISTS));
}

void WriteAll(HANDLE handle, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD piece = DWORD(std::min<qsizetype>(left, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, data, piece, &written, nullptr))
            throw FileFailure::inOut(int(GetLastError()));
        data += written;
        left -= written;
    }
}

WrittenFile IdentityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        throw FileFailure::inOut(int(GetLastError()));
    return {info.dwVolumeSerialNumber,
            (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// An earlier file that may be replaced: not read-only, and not held open by
// another program against writers or against its removal. Asked before a
// byte is written, so that the applicant hears why at once. Throws when it
// may not; false when there is no earlier file.
bool CheckEarlierFile(const std::wstring& target, const std::string& shownName)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return false;
        throw CreateFailure(shownName, error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        throw FileFailure::notCreated(shownName, int(ERROR_DIRECTORY));
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw FileFailure::refused(int(ERROR_ACCESS_DENIED));
    const HANDLE probe =
        CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) // gone meanwhile
            return false;
        throw CreateFailure(shownName, error);
    }
    CloseHandle(probe);
    return true;
}

// Puts the written file in the earlier one's place. ReplaceFileW keeps the
// earlier file's security descriptor, attributes and named streams; where
// the file system cannot (FAT, some network shares) the move does it.
void PutInPlace(const std::wstring& temporary, const std::wstring& target, bool replacing,
                const std::string& shownName)
{
    if (replacing) {
        if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                         nullptr))
            return;
        const DWORD error = GetLastError();
        // The earlier file is untouched: held open since the check, or
        // a refusal of the folder.
        if (IsRefusal(error))
            throw FileFailure::refused(int(error));
        // Otherwise either nothing has happened, or the earlier file is gone
        // and the new one still has its temporary name
        // (ERROR_UNABLE_TO_MOVE_REPLACEMENT): the move finishes both.
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        throw CreateFailure(shownName, error);
    }
}

std::wstring FullPath(const std::wstring& directory)
{
    const DWORD size = GetFullPathNameW(directory.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return directory;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(directory.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? directory : full;
}

} // namespace

WrittenFile SwapInNewFile(const std::wstring& directory, const std::wstring& name,
                          const std::string& shownName, const QByteArray& bytes)
{
    std::wstring folder = FullPath(directory);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring target = folder + name;
    const bool replacing = CheckEarlierFile(target, shownName);
    TemporaryFile file = CreateBeside(target, shownName);
    WriteAll(file.handle(), bytes);
    if (!FlushFileBuffers(file.handle()))
        throw FileFailure::inOut(int(GetLastError()));
    const WrittenFile written = IdentityOf(file.handle());
    file.close();
    PutInPlace(file.path(), target, replacing, shownName);
    file.keep();
    return written;
}
