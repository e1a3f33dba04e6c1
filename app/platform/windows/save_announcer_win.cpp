#include "save_announcer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSystemTrayIcon>

#include <cstdio>

#include "tray_notice_win.h"

struct SaveAnnouncer::Parts {
    std::unique_ptr<TrayNotice> tray;
};

SaveAnnouncer::SaveAnnouncer() : parts_(std::make_unique<Parts>())
{
}
SaveAnnouncer::~SaveAnnouncer() = default;

void SaveAnnouncer::prepare()
{
    // Nothing to ask: the notification area is the shell's, always there.
}

void SaveAnnouncer::announce(const QByteArray& fullPath, const WrittenFile&)
{
    const QString path = QDir::toNativeSeparators(QString::fromUtf8(fullPath));
    // Windows names hold no control characters: the path as it is.
    std::fprintf(stdout, "Application saved: %s\n", path.toUtf8().constData());
    std::fflush(stdout);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The window closes at once; the program goes on with the notice only.
    QApplication::setQuitOnLastWindowClosed(false);
    parts_->tray = std::make_unique<TrayNotice>(path);
}

bool SaveAnnouncer::leftRunning() const
{
    return false;
}

QByteArray FullPathOf(const QString& directory, const char* name)
{
    const QFileInfo folder(directory);
    const QString resolved = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                                  : folder.canonicalFilePath();
    return QDir(resolved).filePath(QString::fromLatin1(name)).toUtf8();
}
