/*
 * Copies an open file into a fresh folder and keeps the copy open for reading. Make either returns
 * an object owning folder, file and descriptor, or removes what it created and returns null. The
 * destructor closes the descriptor, and deletes the copy unless it was handed over.
 */
#include "private_copy.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool CopyAll(int from, int to)
{
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        // Reading at an explicit offset leaves the descriptor's own position alone, so the copy
        // starts at byte 0 wherever that stood.
        const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return ::fsync(to) == 0;
        // A write may take only part of the buffer: after 4096 of 65536 bytes, the next one starts
        // at buffer + 4096.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            written += put;
        }
        offset += got;
    }
}

} // namespace

std::unique_ptr<PrivateCopy> PrivateCopy::Make(int fromDescriptor, const QByteArray& base)
{
    if (fromDescriptor < 0 || !base.startsWith('/'))
        return nullptr;
    QByteArray folder = base + "/velmoran-notice-XXXXXX";
    // mkdtemp replaces the X's in place, so folder holds the real name afterwards.
    if (::mkdtemp(folder.data()) == nullptr)
        return nullptr;
    const QByteArray path = folder + "/velmoran.app";
    const int out =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool copied = out >= 0 && CopyAll(fromDescriptor, out);
    if (out >= 0)
        ::close(out);
    const int in = copied ? ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    // Covers a failed create, copy or reopen alike; rmdir needs the file gone first.
    if (in < 0) {
        ::unlink(path.constData());
        ::rmdir(folder.constData());
        return nullptr;
    }
    return std::unique_ptr<PrivateCopy>(new PrivateCopy(folder, path, in));
}

PrivateCopy::PrivateCopy(QByteArray folder, QByteArray path, int descriptor)
    : folder_(std::move(folder)), path_(std::move(path)), descriptor_(descriptor)
{
}

PrivateCopy::~PrivateCopy()
{
    ::close(descriptor_);
    if (handedOver_)
        return;
    ::unlink(path_.constData());
    ::rmdir(folder_.constData());
}
