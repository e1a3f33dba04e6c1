/*
 * Makes a folder, one folder per mail in it and the files inside, and writes their bytes. The
 * constructor keeps a descriptor of the root; newFolder() works relative to it and newFile()
 * relative to the mail's folder, not by full path. Names pass through SafeFileName(), then
 * Numbered() at each try. Failures come back as text, which a caller must look at before using a
 * descriptor.
 */
#include "saved_attachments.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxTries = 1000;
constexpr qsizetype MaxNameBytes = 200;

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// "name (2).ext" for the second try at "name.ext".
QString Numbered(const QString& name, int number, bool keepExtension)
{
    if (number == 1)
        return name;
    // Only the last dot counts: "a.tar.gz" becomes "a.tar (2).gz". The suffix comes after the cut
    // to MaxNameBytes, so a name can reach 207 bytes.
    const qsizetype dot = keepExtension ? name.lastIndexOf(u'.') : -1;
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

} // namespace

QString SafeFileName(const QString& name)
{
    QString safe;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Replaced, not dropped: "a/b" becomes "a_b", a single path component.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029 ||
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == '/' || u == '\\')
            safe += u'_';
        else
            safe += c;
    }
    safe = safe.trimmed();
    while (safe.startsWith(u'.') || safe.startsWith(u'-'))
        safe.remove(0, 1);
    // Measured in UTF-8 bytes, not characters: 150 of two bytes each are cut to 100.
    while (safe.toUtf8().size() > MaxNameBytes)
        safe.chop(1);
    if (safe.isEmpty() || safe == QStringLiteral("..") || safe == QStringLiteral("."))
        return QStringLiteral("attachment");
    return safe;
}

AttachmentFolder::AttachmentFolder(const std::string& root) : root_(root)
{
    // Whatever already has the name is accepted here; the open below refuses it unless it is a
    // folder.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        problem_ = std::string("cannot make the folder: ") + std::strerror(errno);
        return;
    }
    fd_ = FileDescriptor(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd_.get() < 0)
        problem_ = errno == ELOOP || errno == ENOTDIR
                       ? "not a folder (a symbolic link is not followed)"
                       : std::string("cannot open the folder: ") + std::strerror(errno);
}

AttachmentFolder::Folder AttachmentFolder::newFolder(const QString& name) const
{
    Folder folder;
    const QString safe = SafeFileName(name);
    for (int number = 1; number <= MaxTries; ++number) {
        const std::string tried = Utf8(Numbered(safe, number, false));
        // Making the folder is itself the test for a taken name, so nothing can take it between a
        // check and the making. Another error ends the tries, as a new number would not help.
        if (::mkdirat(fd_.get(), tried.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            folder.problem = std::string("cannot make a folder: ") + std::strerror(errno);
            return folder;
        }
        folder.path = root_ + (root_.ends_with('/') ? "" : "/") + tried;
        // Made by this run; swapped for a link since, it is not followed.
        folder.fd = FileDescriptor(
            ::openat(fd_.get(), tried.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The folder made stays on disk, and path is set beside the problem.
        if (folder.fd.get() < 0)
            folder.problem = std::string("cannot open its folder: ") + std::strerror(errno);
        return folder;
    }
    folder.problem = "every name for its folder is taken";
    return folder;
}

AttachmentFolder::File AttachmentFolder::newFile(const Folder& folder, const QString& name)
{
    File file;
    const QString safe = SafeFileName(name);
    for (int number = 1; number <= MaxTries; ++number) {
        const std::string tried = Utf8(Numbered(safe, number, true));
        // O_EXCL makes the call fail on a name that exists, a link included, so no existing file
        // is opened for writing.
        file.fd =
            FileDescriptor(::openat(folder.fd.get(), tried.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.fd.get() >= 0) {
            file.path = folder.path + '/' + tried;
            return file;
        }
        if (errno != EEXIST) {
            file.problem = std::string("cannot make the file: ") + std::strerror(errno);
            return file;
        }
    }
    file.problem = "every name for it is taken";
    return file;
}

std::string AttachmentFolder::write(const File& file, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(file.fd.get(), bytes.data() + written, std::size_t(bytes.size() - written));
        // Interrupted before a byte was written: the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 sets no errno and would loop for ever, so it counts as EIO.
        if (n <= 0)
            return std::strerror(n < 0 ? errno : EIO);
        // A write may take only part: after 10 of 64 bytes the next starts at byte 10.
        written += n;
    }
    return {};
}

std::string AttachmentFolder::write(const File& file, int from)
{
    // A fixed buffer keeps memory the same for a file of any size.
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return {};
        // Stops at the first failure; the pieces written before it stay in the file.
        if (std::string problem = write(file, QByteArrayView(buffer.data(), qsizetype(n)));
            !problem.empty())
            return problem;
    }
}
