#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The application file as the helper holds it from its start: opened once,
// without following a symlink and without blocking (a FIFO put in its place
// cannot hold the helper), and only when it is a regular file with the
// device and inode the program that wrote it handed over. Everything the
// helper attaches or shows is this file; a name swapped afterwards changes
// nothing.
class HeldFile {
public:
    HeldFile(const QByteArray& path, dev_t device, ino_t inode);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const QByteArray& path() const { return path_; }
    // -1 when the file is not held; then problem() says why.
    int descriptor() const { return descriptor_; }
    QString problem() const { return problem_; }
    // Whether the path still names the held file (for "Show file"), asked
    // by its path: also after letGo().
    bool pathStillNamesIt() const;
    // Closes the file (once it is copied), so that nothing of the helper's
    // stays open on the applicant's disk; descriptor() is -1 from then on.
    void letGo();

private:
    QByteArray path_;
    int descriptor_ = -1;
    QString problem_;
    bool opened_ = false;
    dev_t device_;
    ino_t inode_;
};

// The longest path the system opens (PATH_MAX less its closing zero).
inline constexpr qsizetype LongestOpenablePath = 4095;
