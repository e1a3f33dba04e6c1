#pragma once

#include "replace_file.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Tells the applicant where the application file went, once finish has
// written it.
//
// On Linux (platform/unix): one line on standard output (the path with
// control characters, bytes that are not UTF-8 and backslashes as \xHH),
// and, where the session has a notification server, a desktop notification
// served by velmoran-notice, a small windowless program that outlives this
// one. Nothing here waits on the bus for more than a second, and nothing at
// all when there is no bus.
//
// On Windows (platform/windows): the line on standard output, and a
// notification of the taskbar's notification area (tray_notice_win.h),
// served by this process itself once the window has closed.
class SaveAnnouncer {
public:
    SaveAnnouncer();
    ~SaveAnnouncer();

    // Starts asking the bus (on the done page, so that the answer is there
    // by the time finish is pressed).
    void prepare();
    // `fullPath` as the system names it, byte for byte; `file`, which file
    // the writer wrote there, for the helper to check the one it opens.
    void announce(const QByteArray& fullPath, const WrittenFile& file);

    // True when the bus still holds the thread that asked it.
    bool leftRunning() const;

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};

// The file's full path, byte for byte: `directory` made absolute and
// resolved, then `name`.
QByteArray FullPathOf(const QString& directory, const char* name);
