/*
 * Opens the application file once and keeps either its descriptor or a text saying why not. Type,
 * device and inode are read from the open descriptor, not from the path, so a rename between
 * opening and checking cannot change what is examined.
 */
#include "held_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "notice_texts.h"

HeldFile::HeldFile(const QByteArray& path, dev_t device, ino_t inode)
    : path_(path), device_(device), inode_(inode)
{
    if (path.size() > LongestOpenablePath) {
        problem_ = NoticeString(NoticeText::PathTooLong).arg(path.size()).arg(LongestOpenablePath);
        return;
    }
    const int descriptor =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        // ELOOP is what O_NOFOLLOW gives when the last part of the path is a symlink.
        problem_ = error == ELOOP ? NoticeString(NoticeText::ReplacedByLink)
                                  : NoticeString(NoticeText::CannotOpen)
                                        .arg(QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem_ = NoticeString(NoticeText::NotPlainFile);
    } else if (status.st_dev != device_ || status.st_ino != inode_) {
        problem_ = NoticeString(NoticeText::ReplacedAfterWrite);
    } else {
        // From here the object owns the descriptor; the failing branches go on to close it.
        descriptor_ = descriptor;
        opened_ = true;
        return;
    }
    ::close(descriptor);
}

HeldFile::~HeldFile()
{
    letGo();
}

void HeldFile::letGo()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

bool HeldFile::pathStillNamesIt() const
{
    struct stat status {};
    // lstat() does not follow a symlink, so one that points to the held file does not count.
    return opened_ && ::lstat(path_.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == device_ && status.st_ino == inode_;
}
