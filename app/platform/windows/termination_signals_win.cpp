#include "termination_signals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// Sees the window's messages before the toolkit does. WM_QUERYENDSESSION is
// left to the toolkit (which agrees); WM_ENDSESSION with the session really
// ending runs the call there and then: once the window answers it, Windows
// may end the process without another message.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG" || done_)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam != FALSE) {
            done_ = true;
            onEnd_();
        }
        return false;
    }

private:
    std::function<void()> onEnd_;
    bool done_ = false;
};

} // namespace

struct TerminationSignals::Watch {
    explicit Watch(std::function<void()> onEnd) : filter(std::move(onEnd)) {}
    SessionEndFilter filter;
};

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)),
      watch_(std::make_unique<Watch>([this] { onSignal_(); }))
{
    QCoreApplication::instance()->installNativeEventFilter(&watch_->filter);
}

TerminationSignals::~TerminationSignals()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(&watch_->filter);
}
