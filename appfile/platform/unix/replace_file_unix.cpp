#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string_view>
#include <utility>

#include "file_attributes.h"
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

WrittenFile IdentityOf(int descriptor)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        throw FileFailure::inOut(errno);
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

// Rewrites the file where it stands: space first, then the bytes over the
// old ones from the start, then the length, then the disk.
WrittenFile WriteInPlace(const std::string& target, const std::string& name,
                         const QByteArray& bytes, int createError)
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
    const WrittenFile written = IdentityOf(descriptor);
    file.close();
    return written;
}

// Creates a file of a name no other has, beside the target, with `mode` as
// open() takes it: a new file then gets exactly what any newly created file
// gets there (the umask, or the folder's default ACL). Fills in `path`.
int CreateBeside(const std::string& directory, const std::string& name, mode_t mode,
                 std::string& path)
{
    constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = directory + "/." + name + ".";
        for (int i = 0; i < 6; ++i)
            path += Letters[random() % Letters.size()];
        const int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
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

WrittenFile ReplaceFile(const std::string& directory, const std::string& name,
                        const QByteArray& bytes)
{
    const std::string target = directory + "/" + name;
    struct stat earlier {};
    const bool replacing = ::stat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode);
    // A read-only file is not ours to replace, though its directory may be.
    if (replacing && !MayReplace(target, earlier))
        throw FileFailure::cannotCreate(name, EACCES);
    std::string path;
    const int descriptor = CreateBeside(directory, name, replacing ? 0600 : 0666, path);
    if (descriptor < 0) {
        if (errno == ENOENT) // the folder itself was removed
            throw FileFailure::folderGone(name, errno);
        return WriteInPlace(target, name, bytes, errno);
    }
    TemporaryFile file(descriptor, path);
    if (replacing)
        TakeOverAttributes(descriptor, target, earlier);
    WriteAll(descriptor, bytes);
    if (::fsync(descriptor) != 0)
        throw FileFailure::inOut(errno);
    const WrittenFile written = IdentityOf(descriptor);
    file.close();
    if (::rename(file.path().c_str(), target.c_str()) != 0)
        throw FileFailure::cannotCreate(name, errno);
    file.keep();
    SyncDirectory(directory);
    return written;
}
