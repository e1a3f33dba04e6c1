/*
 * Turns a command-line argument into the files to read and loads them within the size bound
 * MaxAppFileSize. FilesOf lists a Maildir, a plain folder or a single file; LoadFile then goes
 * through OpenRegularFile, which refuses anything but regular files, and ReadWhole, which counts
 * the bytes as they come. A Maildir may change in the meantime, so MovedMaildirMessage can look up
 * a listed message again under its new name. Failures are passed on as text in `problem`.
 */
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

// An empty name gives "/", the root, not the current directory.
std::string WithSlash(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The names in a directory but those starting with a dot, in byte order;
// `dotted` gets those that do but "." and "..".
std::optional<std::vector<std::string>> Names(const std::string& folder, std::string& problem,
                                              std::vector<std::string>* dotted = nullptr)
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) {
        problem = "cannot list the directory: " + Reason(errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // therefore cleared before each call, as the work in the loop may set it.
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name.front() != '.')
            names.push_back(name);
        else if (dotted && name != "." && name != "..")
            dotted->push_back(name);
        errno = 0;
    }
    if (errno != 0) {
        problem = "cannot list the directory: " + Reason(errno);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    if (dotted)
        std::sort(dotted->begin(), dotted->end());
    return names;
}

bool IsNumber(const std::string& name)
{
    // At most 17 digits, so std::stoll in InNumberOrder cannot overflow.
    return !name.empty() && name.size() < 18 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An MH folder's messages are numbered: 1, 2, ... 10 in that order.
void InNumberOrder(std::vector<std::string>& names)
{
    // Numbers come first by value, so 2 stands before 10, and all other names after them. The
    // stable sort leaves those others in the byte order Names gave, as well as equal values such
    // as "01" and "1".
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if (IsNumber(a) && IsNumber(b))
            return std::stoll(a) < std::stoll(b);
        return IsNumber(a) && !IsNumber(b);
    });
}

// The unique part of a Maildir message's name: up to its ':' (or the '!'
// or ';' that some systems put there instead).
std::string UniquePart(const std::string& name)
{
    // "1700.a:2,S" gives "1700.a". What follows the ':' holds the flags, which change while the
    // message stays the same.
    return name.substr(0, name.find_first_of(":!;"));
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Closes the descriptor held so far before taking over the other's, and leaves the other at -1 so
// that only one of them closes it. Assigning an empty FileDescriptor is thus a way to close early.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// A size of 0 means the exact size isn't known, as when the bound is passed during reading; the
// text then says "more".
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

// Device and inode together name a directory whatever path or link leads to it; {0, 0} stands for
// none.
std::pair<std::uint64_t, std::uint64_t> DirectoryIdentity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {0, 0};
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

bool IsMaildir(const std::string& path)
{
    const std::string folder = WithSlash(path);
    return IsDirectory(folder + "cur") && IsDirectory(folder + "new");
}

ArgumentFiles FilesOf(const std::string& argument)
{
    // A path that doesn't exist is returned as a single file too; the error comes up when it is
    // opened.
    if (argument == StandardInputName || !IsDirectory(argument))
        return {{argument}, {}, {}};

    ArgumentFiles files;
    files.directory = true;
    files.maildir = IsMaildir(argument);
    const std::string folder = WithSlash(argument);
    std::vector<std::string> dotted;
    if (files.maildir) {
        std::vector<std::string> uniques;
        // cur/ is listed twice because a mail reader may move a message from new/ to cur/ in
        // between. If "5.h" is still in new/ during the first pass and is "5.h:2,S" in cur/ before
        // the second, only the third pass finds it.
        constexpr const char* Subs[] = {"cur/", "new/", "cur/"};
        for (std::size_t i = 0; i < std::size(Subs); ++i) {
            const char* sub = Subs[i];
            const bool again = i == 2;
            const auto names = Names(folder + sub, files.problem);
            if (!names) {
                // One listing that fails drops the paths already gathered, so the caller gets the
                // problem and not part of the folder.
                files.paths.clear();
                return files;
            }
            for (const std::string& name : *names) {
                // Listed again: what moved from new/ to cur/ between the two.
                if (again && std::binary_search(uniques.begin(), uniques.end(), UniquePart(name)))
                    continue;
                files.paths.push_back(folder + sub + name);
            }
            if (!again) {
                for (const std::string& name : *names)
                    uniques.push_back(UniquePart(name));
                std::sort(uniques.begin(), uniques.end());
            }
        }
        // The messages are already listed; this pass over the top folder is only for its dotted
        // names, the subfolders.
        if (!Names(folder, files.problem, &dotted)) {
            files.paths.clear();
            return files;
        }
    } else {
        auto names = Names(folder, files.problem, &dotted);
        if (!names)
            return files;
        InNumberOrder(*names);
        for (const std::string& name : *names)
            files.paths.push_back(folder + name);
    }
    // Subfolders are reported in `folders` and not entered here. A dotted name counts if it is a
    // Maildir itself or a directory ending in ".directory".
    for (const std::string& name : dotted)
        if ((name.size() > 1 && IsMaildir(folder + name)) ||
            (EndsWith(name, ".directory") && IsDirectory(folder + name)))
            files.folders.push_back(folder + name);
    return files;
}

std::string MovedMaildirMessage(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash < 4)
        return {};
    // Five characters ending at the last slash: in "/m/new/5.h" that slash is at 6, so 2 to 6 are
    // "/new/", and the folder is "/m/".
    const std::string sub = path.substr(slash - 4, 5);
    if (sub != "/new/" && sub != "/cur/")
        return {};
    const std::string folder = path.substr(0, slash - 3);
    const std::string unique = UniquePart(path.substr(slash + 1));
    if (unique.empty() || !IsMaildir(folder))
        return {};
    for (const char* where : {"cur/", "new/"}) {
        std::string problem;
        const auto names = Names(folder + where, problem);
        if (!names)
            continue;
        // The same unique part under another path is the moved message; the old path itself is
        // passed over, even if it is there again.
        for (const std::string& name : *names)
            if (UniquePart(name) == unique && folder + where + name != path)
                return folder + where + name;
    }
    return {};
}

OpenedFile OpenRegularFile(const std::string& path)
{
    OpenedFile opened;
    struct stat status {};
    // The type is checked before opening, since opening a device or a FIFO can already have an
    // effect.
    if (::stat(path.c_str(), &status) != 0) {
        opened.problem = "cannot read: " + Reason(errno);
        return opened;
    }
    if (std::string why = NotRegular(status.st_mode); !why.empty()) {
        opened.problem = why;
        return opened;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO put there after the stat, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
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
    // Closes what was opened, so a result with a problem holds no descriptor.
    opened.fd = FileDescriptor();
    return opened;
}

// pread leaves the file offset alone, so a later ReadWhole on the same descriptor still starts
// where it would have. The result is shorter than `limit` at the end of the file or on an error,
// and empty for a pipe, which has no positions.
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
    // The hint only saves reallocations; it is clamped, so a negative or huge size does no harm.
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
        // The bound is applied to bytes really read, since a pipe has no size to check beforehand
        // and a file may grow. Exactly MaxAppFileSize bytes are still accepted.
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
        // Standard input redirected from a file has a known size, so one that is too large is
        // refused before any reading.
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
