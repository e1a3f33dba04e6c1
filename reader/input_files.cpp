#include "input_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

std::string Reason(int error)
{
    return std::strerror(error);
}

// Why a file of this mode is not read; empty for a regular file.
std::string NotRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a directory, not an application file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a regular file; not read";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file; not read";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file; not read";
    return "not a regular file; not read";
}

std::string TooLarge(std::int64_t size)
{
    return "larger than the " + std::to_string(MaxAppFileSize / (1024 * 1024)) +
           " MiB an application file may have (" +
           (size > 0 ? std::to_string(size) + " bytes" : std::string("more")) + "); not read";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads until the end, or fails once more than MaxAppFileSize bytes came.
LoadedFile ReadAll(int fd, std::int64_t sizeHint)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(std::clamp<std::int64_t>(sizeHint, 0, MaxAppFileSize) + 1));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {std::nullopt, "cannot read: " + Reason(errno)};
        if (got == 0)
            break;
        if (bytes.size() + got > MaxAppFileSize)
            return {std::nullopt, TooLarge(-1)};
        bytes.append(buffer, qsizetype(got));
    }
    return {std::move(bytes), {}};
}

} // namespace

ArgumentFiles FilesOf(const std::string& argument)
{
    struct stat status {};
    if (argument == StandardInputName || ::stat(argument.c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode))
        return {{argument}, {}};

    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(argument.c_str()));
    if (!directory)
        return {{}, "cannot list the directory: " + Reason(errno)};
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name.front() != '.' && EndsWith(name, ".app"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const std::string folder = EndsWith(argument, "/") ? argument : argument + "/";
    ArgumentFiles files;
    for (const std::string& name : names)
        files.paths.push_back(folder + name);
    return files;
}

LoadedFile LoadFile(const std::string& path)
{
    if (path == StandardInputName) {
        struct stat status {};
        if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size > MaxAppFileSize)
            return {std::nullopt, TooLarge(status.st_size)};
        return ReadAll(STDIN_FILENO, status.st_size);
    }

    // Looked at before opening: opening a FIFO or a device may block or do
    // something of its own.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {std::nullopt, "cannot read: " + Reason(errno)};
    if (std::string why = NotRegular(status.st_mode); !why.empty())
        return {std::nullopt, why};
    if (status.st_size > MaxAppFileSize)
        return {std::nullopt, TooLarge(status.st_size)};

    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return {std::nullopt, "cannot read: " + Reason(errno)};
    // It may have been swapped for something else since.
    if (::fstat(fd.get(), &status) != 0)
        return {std::nullopt, "cannot read: " + Reason(errno)};
    if (std::string why = NotRegular(status.st_mode); !why.empty())
        return {std::nullopt, why};
    return ReadAll(fd.get(), status.st_size);
}
