/*
 * Guards the replacement of an output file in two stages. RefusedOutput() looks at the target
 * before the run and says why it must be left alone, using IsWorkbook() to tell an earlier
 * workbook from other data. ReplacedFile then makes a temporary file in the same folder, lets the
 * caller fill it by name, and commit() renames it over the target. Until that rename the
 * destructor removes the temporary file.
 */
#include "replaced_file.h"

#include <QByteArrayView>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// "jobs.xlsx" gives ".", "/jobs.xlsx" gives "/" and "out/jobs.xlsx" gives "out".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Both are compared, since an inode number is unique only within its device.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// All of `size` or failure: short reads are continued, and a file that ends early gives false. The
// descriptor's own offset is not moved.
bool ReadAt(int fd, char* into, std::size_t size, off_t at)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, at + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

// The rights a new file gets: 0666 less the umask, as open() would give.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool IsWorkbook(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 22)
        return false;
    char magic[4];
    if (!ReadAt(fd, magic, sizeof magic, 0) || QByteArrayView(magic, 4) != "PK\x03\x04")
        return false;
    // The ZIP's central directory, at its end, names every member.
    const off_t tail = std::min<off_t>(status.st_size, 256 * 1024);
    // A file of 1,000,000 bytes is read from 737,856 on; one of up to 262,144 bytes is read whole.
    std::string end(std::size_t(tail), '\0');
    if (!ReadAt(fd, end.data(), end.size(), status.st_size - tail))
        return false;
    return end.find("xl/workbook.xml") != std::string::npos &&
           end.find("PK\x05\x06") != std::string::npos;
}

std::string RefusedOutput(const std::string& target, const std::vector<std::string>& inputs,
                          bool force)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : "cannot look at it: " + Reason(errno);
    if (S_ISLNK(status.st_mode))
        return {}; // replaced, not followed
    if (S_ISDIR(status.st_mode))
        return "a directory; give the workbook's file name";
    if (!S_ISREG(status.st_mode))
        return "not a regular file (a FIFO, a device or a socket); not written";
    // Checked before `force`, so --force cannot overwrite an input. stat() follows links, so an
    // input that is a link to the target is caught too; an input that cannot be looked at is
    // passed over here.
    for (const std::string& input : inputs) {
        struct stat other {};
        const bool found = input == StandardInputName ? ::fstat(STDIN_FILENO, &other) == 0
                                                      : ::stat(input.c_str(), &other) == 0;
        if (found && SameFile(status, other))
            return "also one of the files to read; not written over";
    }
    // An empty file holds nothing to lose, so it needs no --force.
    if (force || status.st_size == 0)
        return {};
    // The name may have changed hands since lstat(): O_NOFOLLOW fails on a link, and O_NONBLOCK
    // keeps a FIFO from blocking the open. The comparison below catches any other swap.
    const FileDescriptor fd(
        ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return "cannot look at it: " + Reason(errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !SameFile(status, opened))
        return "replaced while being looked at; not written";
    if (!IsWorkbook(fd.get()))
        return "exists and is not a workbook; not written over (--force replaces it)";
    return {};
}

ReplacedFile::ReplacedFile(std::string target) : target_(std::move(target))
{
    // In the target's own folder, because rename() cannot cross file systems.
    std::string name = FolderOf(target_) + "/.velmoran-read-XXXXXX";
    fd_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC)); // 0600
    if (fd_.get() < 0) {
        problem_ = "cannot make a new file beside it: " + Reason(errno);
        return;
    }
    // Set only on success, so an empty path_ tells the destructor that there is nothing to remove.
    path_ = std::move(name);
}

ReplacedFile::~ReplacedFile()
{
    if (!path_.empty() && !committed_)
        ::unlink(path_.c_str());
}

// Call it once the content is complete. Rights and fsync() go to the file behind fd_, the rename
// to path_, so the caller must have written that very file in place.
std::string ReplacedFile::commit()
{
    if (!problem_.empty())
        return problem_;
    struct stat old {};
    const bool replacing = ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // An old 4755 gives 0755; a new file under umask 022 gets 0644. Set before the rename, so the
    // target never shows up with the temporary 0600.
    const mode_t mode = replacing ? old.st_mode & 0777 : NewFileMode(); // never a set-id bit
    // As root, the owner it had; where that cannot be, the rights still are.
    if (replacing && ::geteuid() == 0 && ::fchown(fd_.get(), old.st_uid, old.st_gid) != 0) {
    }
    if (::fchmod(fd_.get(), mode) != 0)
        return "cannot set its rights: " + Reason(errno);
    // Before the rename, or a crash could leave the target's name on content that never reached
    // the disk.
    if (::fsync(fd_.get()) != 0)
        return "cannot put it on disk: " + Reason(errno);
    if (::rename(path_.c_str(), target_.c_str()) != 0)
        return "cannot put it in place: " + Reason(errno);
    committed_ = true;
    // Makes the rename itself last through a crash. A failure is not reported, as the target is
    // already replaced.
    const FileDescriptor folder(
        ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return {};
}
