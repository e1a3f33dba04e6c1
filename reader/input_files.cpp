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

std::string WithSlash(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The names in a directory but those starting with a dot, in byte order.
std::optional<std::vector<std::string>> Names(const std::string& folder, std::string& problem)
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) {
        problem = "cannot list the directory: " + Reason(errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name.front() != '.')
            names.push_back(name);
        errno = 0;
    }
    if (errno != 0) {
        problem = "cannot list the directory: " + Reason(errno);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::string TooLarge(std::int64_t size)
{
    return "larger than the " + std::to_string(MaxAppFileSize / (1024 * 1024)) +
           " MiB an application file may have (" +
           (size > 0 ? std::to_string(size) + " bytes" : std::string("more")) + "); not read";
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsMaildir(const std::string& path)
{
    const std::string folder = WithSlash(path);
    return IsDirectory(folder + "cur") && IsDirectory(folder + "new");
}

ArgumentFiles FilesOf(const std::string& argument)
{
    if (argument == StandardInputName || !IsDirectory(argument))
        return {{argument}, {}};

    ArgumentFiles files;
    files.directory = true;
    files.maildir = IsMaildir(argument);
    const std::string folder = WithSlash(argument);
    for (const char* sub :
         files.maildir ? std::vector<const char*>{"cur/", "new/"} : std::vector<const char*>{""}) {
        const auto names = Names(folder + sub, files.problem);
        if (!names) {
            files.paths.clear();
            return files;
        }
        for (const std::string& name : *names)
            files.paths.push_back(folder + sub + name);
    }
    return files;
}

OpenedFile OpenRegularFile(const std::string& path)
{
    OpenedFile opened;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        opened.problem = "cannot read: " + Reason(errno);
        return opened;
    }
    if (std::string why = NotRegular(status.st_mode); !why.empty()) {
        opened.problem = why;
        return opened;
    }
    opened.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.fd.get() < 0) {
        opened.problem = "cannot read: " + Reason(errno);
        return opened;
    }
    // It may have been swapped for something else since.
    if (::fstat(opened.fd.get(), &status) != 0) {
        opened.problem = "cannot read: " + Reason(errno);
    } else if (std::string why = NotRegular(status.st_mode); !why.empty()) {
        opened.problem = "replaced while being opened: " + why;
    } else {
        opened.size = status.st_size;
        return opened;
    }
    opened.fd = FileDescriptor();
    return opened;
}

QByteArray HeadOf(int fd, qsizetype limit)
{
    QByteArray head(limit, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, head.data() + got, size_t(limit - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    head.truncate(got);
    return head;
}

LoadedFile ReadWhole(int fd, std::int64_t sizeHint)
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
            return {std::nullopt, TooLarge(0)};
        bytes.append(buffer, qsizetype(got));
    }
    return {std::move(bytes), {}};
}

LoadedFile LoadFile(const std::string& path)
{
    if (path == StandardInputName) {
        struct stat status {};
        if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size > MaxAppFileSize)
            return {std::nullopt, TooLarge(status.st_size)};
        return ReadWhole(STDIN_FILENO, status.st_size);
    }
    const OpenedFile opened = OpenRegularFile(path);
    if (!opened.problem.empty())
        return {std::nullopt, opened.problem};
    if (opened.size > MaxAppFileSize)
        return {std::nullopt, TooLarge(opened.size)};
    return ReadWhole(opened.fd.get(), opened.size);
}
