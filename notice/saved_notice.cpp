#include "saved_notice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "notification_names.h"
#include "spawn_detached.h"

namespace {

constexpr int NotifyPatienceMs = 1000;
// A portal or a file manager may be started on demand by the bus.
constexpr int ServicePatienceMs = 3000;

constexpr QLatin1StringView AttachAction("attach");
constexpr QLatin1StringView ShowAction("show");

QDBusMessage Call(QLatin1StringView service, QLatin1StringView path, QLatin1StringView interface,
                  const char* method, const QVariantList& arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QLatin1StringView(method));
    call.setArguments(arguments);
    return call;
}

QDBusMessage Ask(const QDBusMessage& call, int patienceMs)
{
    return QDBusConnection::sessionBus().call(call, QDBus::Block, patienceMs);
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A file: URI of the path, byte for byte, whatever its encoding.
QString FileUri(const QByteArray& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

} // namespace

SavedNotice::SavedNotice(QByteArray filePath, QString address, QObject* parent)
    : QObject(parent), filePath_(std::move(filePath)), address_(std::move(address))
{
    lifetime_.setSingleShot(true);
    lifetime_.setInterval(Lifetime);
    connect(&lifetime_, &QTimer::timeout, this, [this] {
        close(); // its actions would find nobody to serve them
        emit finished();
    });
}

bool SavedNotice::show()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Listening first: an action can come the moment the notification shows.
    bus.connect(NotificationsService, NotificationsPath, NotificationsService,
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(NotificationsService, NotificationsPath, NotificationsService,
                QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));

    const QDBusReply<QStringList> capabilities = Ask(
        Call(NotificationsService, NotificationsPath, NotificationsService, "GetCapabilities", {}),
        NotifyPatienceMs);
    if (!capabilities.isValid())
        return false;
    const bool actions = capabilities.value().contains(QStringLiteral("actions"));
    const bool markup = capabilities.value().contains(QStringLiteral("body-markup"));

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(VELMORAN_APP_ID));
    const QStringList actionList = {AttachAction, QStringLiteral("Attach to an e-mail"), ShowAction,
                                    QStringLiteral("Show file")};
    const QDBusReply<uint> id =
        Ask(Call(NotificationsService, NotificationsPath, NotificationsService, "Notify",
                 {QStringLiteral("velmoran"), 0u, QStringLiteral(VELMORAN_APP_ID),
                  QStringLiteral("Application saved"), bodyText(markup),
                  actions ? actionList : QStringList(), hints, -1}),
            NotifyPatienceMs);
    if (!id.isValid() || !actions)
        return false; // no server, one that did not answer in time, or nothing to serve
    id_ = id.value();
    lifetime_.start();
    return true;
}

QString SavedNotice::bodyText(bool markup) const
{
    const QString path = QFile::decodeName(filePath_);
    const QString text = QStringLiteral("%1\nE-mail it to %2.").arg(path, address_);
    return markup ? text.toHtmlEscaped() : text;
}

void SavedNotice::onActionInvoked(uint id, const QString& action)
{
    if (id != id_ || id_ == 0)
        return;
    if (action == AttachAction)
        attachToMail();
    else if (action == ShowAction)
        showInFileManager();
    else
        return;
    close();
    emit finished();
}

void SavedNotice::onClosed(uint id, uint)
{
    if (id == id_ && id_ != 0)
        emit finished();
}

void SavedNotice::attachToMail()
{
    const int descriptor = ::open(filePath_.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
        const QList<QDBusUnixFileDescriptor> files = {QDBusUnixFileDescriptor(descriptor)};
        ::close(descriptor); // the wrapper holds a copy
        QVariantMap options;
        options.insert(QStringLiteral("address"), address_);
        options.insert(QStringLiteral("subject"), QStringLiteral("VSR Application"));
        options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(files));
        const QDBusMessage reply = Ask(
            Call(PortalService, PortalPath, EmailInterface, "ComposeEmail", {QString(), options}),
            ServicePatienceMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
    }
    SpawnDetached(
        {"xdg-email", "--subject", "VSR Application", "--attach", filePath_, address_.toUtf8()});
}

void SavedNotice::showInFileManager()
{
    const QDBusMessage reply = Ask(Call(FileManagerService, FileManagerPath, FileManagerService,
                                        "ShowItems", {QStringList{FileUri(filePath_)}, QString()}),
                                   ServicePatienceMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        SpawnDetached({"xdg-open", FolderOf(filePath_)});
}

void SavedNotice::close()
{
    if (id_ == 0)
        return;
    QDBusConnection::sessionBus().call(Call(NotificationsService, NotificationsPath,
                                            NotificationsService, "CloseNotification", {id_}),
                                       QDBus::NoBlock);
    id_ = 0;
}
