#include "held_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HeldFile::HeldFile(const QByteArray& path, dev_t device, ino_t inode)
    : path_(path), device_(device), inode_(inode)
{
    if (path.size() > LongestOpenablePath) {
        problem_ = QStringLiteral("its path is %1 bytes long, longer than the system opens (%2)")
                       .arg(path.size())
                       .arg(LongestOpenablePath);
        return;
    }
    const int descriptor =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        problem_ = errno == ELOOP ? QStringLiteral("it was replaced by a symbolic link")
                                  : QStringLiteral("it cannot be opened (%1)")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem_ = QStringLiteral("it is no longer a plain file");
    } else if (status.st_dev != device_ || status.st_ino != inode_) {
        problem_ = QStringLiteral("it was replaced after it was written");
    } else {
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
    return opened_ && ::lstat(path_.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == device_ && status.st_ino == inode_;
}
