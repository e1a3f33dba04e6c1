#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Turns the system's request to end the program into a call on the GUI
// thread, so that an ended session or Ctrl+C closes the window the normal
// way and its close hook still cleans up. On Linux SIGTERM, SIGINT and SIGHUP
// (platform/unix); on Windows the end of the session, logoff or shutdown
// (WM_ENDSESSION, platform/windows), the call made before the answer goes
// back, as the system may end the process any moment after. One instance
// per program.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    struct Watch;

    std::function<void()> onSignal_;
    std::unique_ptr<Watch> watch_;
};
