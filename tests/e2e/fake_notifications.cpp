// A desktop notification server of the test's own, on the session bus:
// it notes every call it gets (one line each, in RECORD), and the test
// drives it through example.velmoran.Test at /test: Invoke(ACTION) sends
// ActionInvoked for the last notification, Close() sends NotificationClosed.
// With --silent it takes every call and never answers one; with --early
// ACTION it sends ActionInvoked(ACTION) for a notification before its reply
// to Notify, as a click just after the notification shows can come.
// Usage: fake_notifications RECORD [--silent | --early ACTION]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>

#include <cstdio>

namespace {

QString recordPath;

void Record(const QString& line)
{
    QFile file(recordPath);
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

void Emit(const char* name, const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QLatin1StringView(name));
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
}

constexpr uint NotificationId = 7;

} // namespace

class Notifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    Notifications(bool silent, QString early) : silent_(silent), early_(std::move(early)) {}

public slots:
    QStringList GetCapabilities()
    {
        Record(QStringLiteral("GetCapabilities"));
        if (silent_)
            setDelayedReply(true); // and never answered
        return {QStringLiteral("actions"), QStringLiteral("body")};
    }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout)
    {
        Record(QStringLiteral("Notify app=%1 replaces=%2 icon=%3 summary=%4 actions=%5 "
                              "desktop-entry=%6 resident=%7 timeout=%8 body=%9")
                   .arg(appName)
                   .arg(replacesId)
                   .arg(appIcon, summary, actions.join(u'|'),
                        hints.value(QStringLiteral("desktop-entry")).toString())
                   .arg(hints.value(QStringLiteral("resident")).toBool())
                   .arg(expireTimeout)
                   .arg(QString(body).replace(u'\n', QStringLiteral("\\n"))));
        if (silent_)
            setDelayedReply(true);
        else if (!early_.isEmpty() && replacesId == 0)
            Emit("ActionInvoked", {NotificationId, early_}); // on the bus before the reply
        return NotificationId;
    }
    void CloseNotification(uint id)
    {
        Record(QStringLiteral("CloseNotification %1").arg(id));
        Emit("NotificationClosed", {id, 3u});
    }

private:
    bool silent_;
    QString early_;
};

class TestControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velmoran.Test")
public slots:
    void Invoke(const QString& action) { Emit("ActionInvoked", {NotificationId, action}); }
    void Close() { Emit("NotificationClosed", {NotificationId, 2u}); }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    recordPath = QString::fromLocal8Bit(argv[1]);
    const bool silent = argc > 2 && QByteArray(argv[2]) == "--silent";
    const QString early =
        argc > 3 && QByteArray(argv[2]) == "--early" ? QString::fromLocal8Bit(argv[3]) : QString();
    Notifications notifications(silent, early);
    TestControl control;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/test"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fake_notifications: cannot register on the bus\n");
        return 1;
    }
    Record(QStringLiteral("ready"));
    return application.exec();
}

#include "fake_notifications.moc"
