#include "scratch_tune.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names as ScratchTune::write makes them: "velmoran-", six characters, ".xm".
// Matched by hand: a QDir name filter compiles a regular expression, which
// loads PCRE2 and its JIT (half a megabyte) for this one look.
bool IsScratchTuneName(const QString& name)
{
    constexpr qsizetype Random = 6;
    const QLatin1StringView prefix("velmoran-");
    const QLatin1StringView suffix(".xm");
    return name.size() == prefix.size() + Random + suffix.size() && name.startsWith(prefix) &&
           name.endsWith(suffix);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

ScratchTune::ScratchTune() = default;
ScratchTune::~ScratchTune() = default;
ScratchTune::ScratchTune(ScratchTune&& other) noexcept = default;
ScratchTune& ScratchTune::operator=(ScratchTune&& other) noexcept = default;

ScratchTune ScratchTune::write(const QByteArray& tune)
{
    // An empty temporary path means TMPDIR names no directory; a template
    // built from it would point at the root directory.
    const QString directory = QDir::tempPath();
    if (directory.isEmpty() || !QDir(directory).exists())
        return {};
    auto file = std::make_unique<QTemporaryFile>(directory + QStringLiteral("/velmoran-XXXXXX.xm"));
    if (!file->open()) // created exclusively, mode 0600
        return {};
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0 || file->write(tune) != tune.size() ||
        !file->flush())
        return {}; // the file removes itself
    ScratchTune scratch;
    scratch.file_ = std::move(file);
    return scratch;
}

QString ScratchTune::path() const
{
    return file_ ? file_->fileName() : QString();
}

void ScratchTune::remove()
{
    file_.reset(); // closes it, which drops the lock, and removes it
}

void RemoveStaleScratchTunes(const QString& directory, std::chrono::seconds minimumAge)
{
    if (directory.isEmpty())
        return;
    const QStringList names =
        QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    const std::time_t now = std::time(nullptr);
    for (const QString& name : names) {
        if (!IsScratchTuneName(name))
            continue;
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
