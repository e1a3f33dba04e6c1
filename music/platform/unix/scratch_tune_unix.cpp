#include "scratch_tune.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The scratch tune a process holds, for the exit handler: a library that
// ends the program by exit() (Qt does when the X server goes away) unwinds
// no stack, so no destructor of ours runs.
QByteArray& HeldAtExit()
{
    static QByteArray path;
    return path;
}

void RemoveHeldAtExit()
{
    if (!HeldAtExit().isEmpty())
        ::unlink(HeldAtExit().constData());
}

void HoldAtExit(const QByteArray& path)
{
    static const bool registered = std::atexit(RemoveHeldAtExit) == 0;
    (void)registered;
    HeldAtExit() = path;
}

QByteArray TemporaryDirectory()
{
    const QByteArray fromEnvironment = qgetenv("TMPDIR");
    return fromEnvironment.isEmpty() ? QByteArrayLiteral("/tmp") : fromEnvironment;
}

bool WriteAll(int descriptor, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = ::write(descriptor, bytes.constData() + at, bytes.size() - at);
        if (written < 0 && errno != EINTR)
            return false;
        at += written > 0 ? written : 0;
    }
    return true;
}

// Names as ScratchTune::write makes them: "velmoran-", six characters, ".xm".
bool IsScratchTuneName(std::string_view name)
{
    constexpr std::string_view prefix = "velmoran-";
    constexpr std::string_view suffix = ".xm";
    return name.size() == prefix.size() + 6 + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemoveIfStale(const QByteArray& path, std::chrono::seconds minimumAge, std::time_t now)
{
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode) ||
        before.st_uid != ::getuid() || now - before.st_mtime < minimumAge.count())
        return;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat locked {};
    // Locked by us, and still the file we looked at: nobody is using it.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &locked) == 0 &&
        SameFile(before, locked))
        ::unlink(path.constData());
    ::close(descriptor);
}

} // namespace

ScratchTune ScratchTune::write(const QByteArray& tune)
{
    // An empty or missing directory would put the file elsewhere (a
    // template built from an empty name points at the root directory).
    const QByteArray directory = TemporaryDirectory();
    struct stat info {};
    if (::stat(directory.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    QByteArray path = directory + "/velmoran-XXXXXX.xm";
    const int descriptor = ::mkostemps(path.data(), 3, O_CLOEXEC); // created exclusively, 0600
    if (descriptor < 0)
        return {};
    ScratchTune scratch;
    scratch.nativePath_ = path;
    scratch.descriptor_ = descriptor;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !WriteAll(descriptor, tune))
        return {}; // `scratch` removes the file
    HoldAtExit(path);
    return scratch;
}

QString ScratchTune::path() const
{
    if (nativePath_.isEmpty())
        return {};
    const QString path = QFile::decodeName(nativePath_);
    if (QFile::encodeName(path) == nativePath_)
        return path;
    return QStringLiteral("/proc/self/fd/%1").arg(descriptor_);
}

QByteArray ScratchTune::directory() const
{
    const qsizetype slash = nativePath_.lastIndexOf('/');
    return slash < 0 ? QByteArray() : nativePath_.left(slash);
}

void ScratchTune::remove()
{
    if (nativePath_.isEmpty())
        return;
    ::unlink(nativePath_.constData());
    ::close(descriptor_); // drops the lock
    if (HeldAtExit() == nativePath_)
        HeldAtExit().clear();
    nativePath_.clear();
    descriptor_ = -1;
}

void RemoveStaleScratchTunes(const QByteArray& directory, std::chrono::seconds minimumAge,
                             std::chrono::milliseconds budget)
{
    if (directory.isEmpty())
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(directory.constData()), ::closedir);
    if (!entries)
        return;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::time_t now = std::time(nullptr);
    for (int seen = 0; const dirent* entry = ::readdir(entries.get()); ++seen) {
        // Names only, byte for byte; the clock is read once in a while.
        if (seen % 1024 == 1023 && std::chrono::steady_clock::now() > deadline)
            return;
        if (IsScratchTuneName(entry->d_name))
            RemoveIfStale(directory + '/' + entry->d_name, minimumAge, now);
    }
}
