#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "file_failure.h"

namespace {

// Closes its descriptor and, unless released, removes its path.
class TemporaryFile {
public:
    TemporaryFile(int descriptor, std::string path)
        : descriptor_(descriptor), path_(std::move(path))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }

    // Closing is part of writing: its failure can be a lost write.
    void close()
    {
        const int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0)
            throw FileFailure::inOut(errno);
    }
    void keep() { path_.clear(); }

private:
    int descriptor_;
    std::string path_;
};

void WriteAll(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileFailure::inOut(errno);
        }
        data += written;
        left -= std::size_t(written);
    }
}

// A new file gets the mode any newly created file would get; a replaced
// one keeps its own.
mode_t ModeFor(const std::string& target)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens the existing file for the in-place path: only a regular file, never
// through a symlink, and without waiting on a FIFO nobody reads.
int OpenRegularFile(const std::string& target, const std::string& name, int createError)
{
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // No file, or one we may not write: the directory's refusal is the answer.
        if (errno == ENOENT || errno == EACCES || errno == EPERM || errno == EROFS)
            throw FileFailure::cannotCreate(name, createError);
        throw FileFailure::notAFile(name, errno); // a symlink, a FIFO with no reader, ...
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        throw FileFailure::notAFile(name, EINVAL);
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return descriptor;
}

off_t FileSize(int descriptor)
{
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 ? info.st_size : 0;
}

// Rewrites the file where it stands: space first, then the bytes over the
// old ones from the start, then the length, then the disk.
void WriteInPlace(const std::string& target, const std::string& name, const QByteArray& bytes,
                  int createError)
{
    TemporaryFile file(OpenRegularFile(target, name, createError), std::string());
    const int descriptor = file.descriptor();
    const off_t earlierSize = FileSize(descriptor);
    const off_t newSize = off_t(bytes.size());
    // A file-size limit stops a write at its offset even inside an existing
    // longer file, after the bytes before it have changed: refuse up front.
    if (rlimit limit{}; ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                        rlim_t(newSize) > limit.rlim_cur)
        throw FileFailure::inOut(EFBIG);
    // Fails with ENOSPC, EDQUOT or EFBIG before a byte of the file changes.
    if (const int failure = ::posix_fallocate(descriptor, 0, newSize); failure != 0) {
        if (FileSize(descriptor) != earlierSize) {
            // Only a reservation done by hand can have grown it, with zeros past the end.
            [[maybe_unused]] const int ignored = ::ftruncate(descriptor, earlierSize);
        }
        throw FileFailure::inOut(failure);
    }
    WriteAll(descriptor, bytes); // from offset 0, over the earlier bytes
    if (newSize < earlierSize && ::ftruncate(descriptor, newSize) != 0)
        throw FileFailure::inOut(errno);
    if (::fsync(descriptor) != 0)
        throw FileFailure::inOut(errno);
    file.close();
}

void SyncDirectory(const std::string& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor); // best effort: the rename itself has succeeded
        ::close(descriptor);
    }
}

} // namespace

void ReplaceFile(const std::string& directory, const std::string& name, const QByteArray& bytes)
{
    const std::string target = directory + "/" + name;
    // A read-only file is not ours to replace, though its directory may be.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::access(target.c_str(), W_OK) != 0)
        throw FileFailure::cannotCreate(name, errno);
    std::string pattern = directory + "/." + name + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return WriteInPlace(target, name, bytes, errno);
    }
    TemporaryFile file(descriptor, pattern);
    if (::fchmod(descriptor, ModeFor(target)) != 0)
        throw FileFailure::inOut(errno);
    WriteAll(descriptor, bytes);
    if (::fsync(descriptor) != 0)
        throw FileFailure::inOut(errno);
    file.close();
    if (::rename(file.path().c_str(), target.c_str()) != 0)
        throw FileFailure::cannotCreate(name, errno);
    file.keep();
    SyncDirectory(directory);
}
