#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "file_failure.h"

namespace {

// Closes its descriptor and, unless released, removes its path.
class TemporaryFile {
public:
    TemporaryFile(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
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
    if (::fsync(descriptor) != 0)
        throw FileFailure::inOut(errno);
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

void WriteInPlace(const std::string& target, const std::string& name, const QByteArray& bytes,
                  int createError)
{
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0)
        throw FileFailure::cannotCreate(name, createError);
    TemporaryFile file(descriptor, std::string());
    WriteAll(descriptor, bytes);
    file.close();
}

void SyncDirectory(const std::string& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);  // best effort: the rename itself has succeeded
        ::close(descriptor);
    }
}

}  // namespace

void ReplaceFile(const std::string& directory, const std::string& name, const QByteArray& bytes)
{
    const std::string target = directory + "/" + name;
    // A read-only file is not ours to replace, though its directory may be.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::access(target.c_str(), W_OK) != 0)
        throw FileFailure::cannotCreate(name, errno);
    std::string pattern = directory + "/." + name + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int createError = errno;
        if (::access(target.c_str(), W_OK) == 0)
            return WriteInPlace(target, name, bytes, createError);
        throw FileFailure::cannotCreate(name, createError);
    }
    TemporaryFile file(descriptor, pattern);
    if (::fchmod(descriptor, ModeFor(target)) != 0)
        throw FileFailure::inOut(errno);
    WriteAll(descriptor, bytes);
    file.close();
    if (::rename(file.path().c_str(), target.c_str()) != 0)
        throw FileFailure::cannotCreate(name, errno);
    file.keep();
    SyncDirectory(directory);
}
