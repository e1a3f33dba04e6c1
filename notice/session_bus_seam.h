#pragma once

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <vector>

#include "notice_seams.h"

BusMessage AsBusMessage(const QDBusMessage& message);

// NoticeBus on a real D-Bus connection.
class SessionBusSeam : public NoticeBus {
public:
    explicit SessionBusSeam(QDBusConnection connection);
    ~SessionBusSeam() override;

    void call(const QDBusMessage& call, std::chrono::milliseconds patience,
              Handler answer) override;
    void send(const QDBusMessage& call) override;
    void listen(const QString& interface, const QString& member, Handler handler) override;
    QString uniqueName() const override;

    class Relay;

private:
    QDBusConnection connection_;
    QObject waiting_; // owns the watchers of calls not yet answered
    std::vector<std::unique_ptr<Relay>> relays_;
};

// Passes a bus signal on to a handler (Qt's bus connects signals to slots).
class SessionBusSeam::Relay : public QObject {
    Q_OBJECT
public:
    explicit Relay(Handler handler) : handler_(std::move(handler)) {}
public slots:
    void deliver(const QDBusMessage& message) { handler_(AsBusMessage(message)); }

private:
    Handler handler_;
};
