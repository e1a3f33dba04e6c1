#pragma once

#include <QtGlobal>

#include <QList>
#include <QString>

// While the application object connects to the window system: Qt's own
// answer to a missing or dead display is a page of hints and abort() (a core
// dump, exit 134). Under this guard that becomes one line on stderr and exit
// status 1. Qt's other messages of that moment are held back and passed on
// once the connection stands. One at a time.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    QtMessageHandler previous_;
};
