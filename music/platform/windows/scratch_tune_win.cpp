#include "scratch_tune.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <random>
#include <string>
#include <string_view>

namespace {

std::wstring TemporaryFolder()
{
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    if (length == 0 || length > MAX_PATH + 1)
        return {};
    return std::wstring(folder, length); // ends with a backslash
}

std::wstring UniqueName()
{
    constexpr std::wstring_view Letters =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::wstring name = L"velmoran-";
    for (int i = 0; i < 6; ++i)
        name += Letters[random() % Letters.size()];
    return name + L".xm";
}

bool WriteAll(HANDLE handle, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.constData() + at, DWORD(bytes.size() - at), &written, nullptr))
            return false;
        at += written;
    }
    return true;
}

} // namespace

ScratchTune ScratchTune::write(const QByteArray& tune)
{
    const std::wstring folder = TemporaryFolder();
    if (folder.empty())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = folder + UniqueName();
        // Deleted by the system when the last handle closes; readable by
        // others that allow that (the player), writable by nobody else.
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return {};
        }
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY);
        if (descriptor < 0) {
            CloseHandle(handle);
            return {};
        }
        ScratchTune scratch;
        scratch.nativePath_ = QString::fromStdWString(path).toUtf8();
        scratch.descriptor_ = descriptor;
        if (!WriteAll(handle, tune))
            return {}; // `scratch` closes, and so removes, the file
        return scratch;
    }
    return {};
}

QString ScratchTune::path() const
{
    return QString::fromUtf8(nativePath_);
}

QByteArray ScratchTune::directory() const
{
    const qsizetype slash = nativePath_.lastIndexOf('\\');
    return slash < 0 ? QByteArray() : nativePath_.left(slash);
}

void ScratchTune::remove()
{
    if (nativePath_.isEmpty())
        return;
    _close(descriptor_); // the last handle: the system deletes the file
    nativePath_.clear();
    descriptor_ = -1;
}

void RemoveStaleScratchTunes(const QByteArray&, std::chrono::seconds, std::chrono::milliseconds)
{
    // Nothing outlives its run: the system deleted each file as its run ended.
}
