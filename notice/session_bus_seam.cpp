/*
 * Carries calls and signals over a real D-Bus connection and hands each answer to its handler as a
 * BusMessage, from the event loop. The watchers belong to waiting_ and the relays to relays_, so
 * neither outlives the seam.
 */
#include "session_bus_seam.h"

#include <QDBusPendingCallWatcher>

BusMessage AsBusMessage(const QDBusMessage& message)
{
    // An error reply, such as the one for a call that ran out of patience, gives false here.
    return {message.type() == QDBusMessage::ReplyMessage ||
                message.type() == QDBusMessage::SignalMessage,
            message.service(), message.path(), message.arguments()};
}

SessionBusSeam::SessionBusSeam(QDBusConnection connection) : connection_(std::move(connection))
{
}

SessionBusSeam::~SessionBusSeam() = default;

void SessionBusSeam::call(const QDBusMessage& call, std::chrono::milliseconds patience,
                          Handler answer)
{
    const QDBusPendingCall pending =
        connection_.asyncCall(call, static_cast<int>(patience.count()));
    // Owned by waiting_, and deleted once answered.
    auto* watcher = new QDBusPendingCallWatcher(pending, &waiting_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* done) {
                         // Deletion waits for the event loop, so done is still valid for the reply
                         // below.
                         done->deleteLater();
                         answer(AsBusMessage(done->reply()));
                     });
}

void SessionBusSeam::send(const QDBusMessage& call)
{
    QDBusMessage message = call;
    // A service that is not running must not be started just for this message.
    message.setAutoStartService(false);
    connection_.send(message);
}

void SessionBusSeam::listen(const QString& interface, const QString& member, Handler handler)
{
    relays_.push_back(std::make_unique<Relay>(std::move(handler)));
    // The empty service and path match any sender and object.
    connection_.connect(QString(), QString(), interface, member, relays_.back().get(),
                        SLOT(deliver(QDBusMessage)));
}

QString SessionBusSeam::uniqueName() const
{
    return connection_.baseService();
}
