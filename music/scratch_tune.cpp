#include "scratch_tune.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr char NamePattern[] = "velmoran-??????.xm";

bool WriteAll(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

ScratchTune::ScratchTune(ScratchTune&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::exchange(other.path_, {}))
{
}

ScratchTune& ScratchTune::operator=(ScratchTune&& other) noexcept
{
    if (this != &other) {
        remove();
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

ScratchTune ScratchTune::write(const QByteArray& tune)
{
    // An empty temporary path means TMPDIR names no directory; a template
    // built from it would point at the root directory.
    const QString directory = QDir::tempPath();
    if (directory.isEmpty() || !QDir(directory).exists())
        return {};
    QByteArray name = QFile::encodeName(directory + QStringLiteral("/velmoran-XXXXXX.xm"));
    ScratchTune scratch;
    scratch.descriptor_ = ::mkostemps(name.data(), 3, O_CLOEXEC); // exclusive, mode 0600
    if (scratch.descriptor_ < 0)
        return {};
    scratch.path_ = QFile::decodeName(name);
    if (::flock(scratch.descriptor_, LOCK_EX | LOCK_NB) != 0 ||
        !WriteAll(scratch.descriptor_, tune))
        return {}; // `scratch` removes the file
    return scratch;
}

void ScratchTune::remove()
{
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData()); // before the lock goes with the descriptor
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    path_.clear();
}

void RemoveStaleScratchTunes(const QString& directory, std::chrono::seconds minimumAge)
{
    if (directory.isEmpty())
        return;
    const QStringList names = QDir(directory).entryList({QString::fromLatin1(NamePattern)},
                                                        QDir::Files | QDir::Hidden | QDir::System);
    const std::time_t now = std::time(nullptr);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(directory + u'/' + name);
        struct stat before {};
        if (::lstat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode) ||
            before.st_uid != ::getuid() || now - before.st_mtime < minimumAge.count())
            continue;
        const int descriptor =
            ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat locked {};
        // Locked by us, and still the file we looked at: nobody is using it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &locked) == 0 &&
            SameFile(before, locked))
            ::unlink(path.constData());
        ::close(descriptor);
    }
}
