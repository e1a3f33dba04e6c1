/*
 * Finds out whether the session bus offers a notification service, without making the constructor
 * wait for the bus. The constructor either settles the answer itself or starts a detached thread
 * that asks; answer and leftRunning read the result under the mutex of a State shared with that
 * thread. Once set, the answer does not change.
 */
#include "notification_probe.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "notification_names.h"

// Owned by the probe and the thread together: the detached thread may outlive the probe and still
// has to lock the mutex.
struct NotificationProbe::State {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> answer;
};

namespace {

// For each call: AskBus makes up to two, so it can wait about 2 seconds besides connecting.
constexpr int CallPatienceMs = 1000;

bool AskBus()
{
    const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              QStringLiteral("velmoran-probe"));
    if (!bus.isConnected())
        return false;
    const auto ask = [&bus](const char* method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QLatin1StringView(method));
        call.setArguments(arguments);
        return bus.call(call, QDBus::Block, CallPatienceMs);
    };
    const QDBusReply<bool> owned = ask("NameHasOwner", {QString(NotificationsService)});
    if (owned.isValid() && owned.value())
        return true;
    // A service that is not running still counts when the bus can start it on demand.
    const QDBusReply<QStringList> startable = ask("ListActivatableNames", {});
    return startable.isValid() && startable.value().contains(NotificationsService);
}

} // namespace

NotificationProbe::NotificationProbe() : state_(std::make_shared<State>())
{
    if (!SessionBusNamed()) {
        // Needs no lock, as no thread has been started.
        state_->answer = false;
        return;
    }
    try {
        std::thread([state = state_] {
            const bool there = AskBus();
            QDBusConnection::disconnectFromBus(QStringLiteral("velmoran-probe"));
            {
                const std::lock_guard lock(state->mutex);
                state->answer = there;
            }
            state->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        state_->answer = false; // no thread to be had: no notification either
    }
}

NotificationProbe::~NotificationProbe() = default;

std::optional<bool> NotificationProbe::answer(std::chrono::milliseconds patience) const
{
    std::unique_lock lock(state_->mutex);
    // The predicate covers an answer that came before the wait; when patience runs out first, the
    // result is empty, neither yes nor no.
    state_->answered.wait_for(lock, patience, [this] { return state_->answer.has_value(); });
    return state_->answer;
}

bool NotificationProbe::leftRunning() const
{
    const std::lock_guard lock(state_->mutex);
    return !state_->answer.has_value();
}

bool SessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without the address variable, a bus entry in the runtime directory counts, such as
    // /run/user/1000/bus.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QFile::decodeName(runtime + "/bus"));
}
