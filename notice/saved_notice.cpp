#include "saved_notice.h"

#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QUrl>

#include "application_address.h"
#include "held_file.h"
#include "notification_names.h"
#include "printable_path.h"
#include "private_copy.h"

namespace {

using namespace std::chrono_literals;

// Bus calls wait a little longer than the notice's own bound, so that the
// notice's timer, not the call's timeout, decides what a slow answer means.
constexpr std::chrono::milliseconds CallPatience =
    SavedNotice::AnswerPatience + SavedNotice::LateGrace;

// How long "Opened in ..." shows before it closes itself.
constexpr std::chrono::milliseconds OpenedShownFor = std::chrono::seconds(10);

constexpr QLatin1StringView AttachAction("attach");
constexpr QLatin1StringView DefaultAction("default"); // a click on the notification
constexpr QLatin1StringView ShowAction("show");
constexpr QLatin1StringView RequestInterface("org.freedesktop.portal.Request");
constexpr QLatin1StringView BusService("org.freedesktop.DBus");

QDBusMessage Call(QLatin1StringView service, QLatin1StringView path, QLatin1StringView interface,
                  const char* method, const QVariantList& arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QLatin1StringView(method));
    call.setArguments(arguments);
    return call;
}

QDBusMessage NotificationsCall(const char* method, const QVariantList& arguments)
{
    return Call(NotificationsService, NotificationsPath, NotificationsService, method, arguments);
}

bool Answered(const BusMessage& reply)
{
    return reply.answered;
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

// The object path the portal's Response comes on, known before the call
// so that no Response can slip past.
QString PortalRequestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName.mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

SavedNotice::SavedNotice(Seams seams, NoticeSubject subject, QObject* parent)
    : QObject(parent), seams_(seams), subject_(std::move(subject))
{
}

SavedNotice::~SavedNotice() = default;

void SavedNotice::start()
{
    NoticeBus& bus = seams_.bus;
    // Listening first: an action can come the moment the notification shows.
    bus.listen(NotificationsService, QStringLiteral("ActionInvoked"),
               [this](const BusMessage& signal) { onAction(signal); });
    bus.listen(NotificationsService, QStringLiteral("NotificationClosed"),
               [this](const BusMessage& signal) { onClosed(signal); });
    bus.listen(BusService, QStringLiteral("NameOwnerChanged"),
               [this](const BusMessage& signal) { onOwnerChanged(signal); });
    bus.listen(RequestInterface, QStringLiteral("Response"),
               [this](const BusMessage& signal) { onPortalResponse(signal); });

    seams_.clock.after(AnswerPatience, [this] {
        if (stage_ != Stage::Asking)
            return;
        givenUp_ = true; // a notification that still comes is closed
        seams_.clock.after(LateGrace, [this] { end(); });
    });
    bus.call(NotificationsCall("GetCapabilities", {}), CallPatience,
             [this](const BusMessage& reply) { onCapabilities(reply); });
}

void SavedNotice::onCapabilities(const BusMessage& reply)
{
    if (stage_ != Stage::Asking || givenUp_)
        return;
    if (!Answered(reply) || reply.arguments.isEmpty()) {
        end();
        return;
    }
    const QStringList capabilities = reply.arguments.constFirst().toStringList();
    actions_ =
        capabilities.contains(QStringLiteral("actions")) && subject_.file.problem().isEmpty();
    markup_ = capabilities.contains(QStringLiteral("body-markup"));
    seams_.bus.call(NotificationsCall("GetServerInformation", {}), CallPatience,
                    [this](const BusMessage& answer) { onServerInformation(answer); });
}

void SavedNotice::onServerInformation(const BusMessage& reply)
{
    if (stage_ != Stage::Asking || givenUp_)
        return;
    // xfce4-notifyd shows the default action as a button of its own, with
    // its label (and a click on the text only dismisses): one button there.
    defaultLabelShown_ =
        Answered(reply) && !reply.arguments.isEmpty() &&
        reply.arguments.constFirst().toString() == QLatin1String("Xfce Notify Daemon");
    const QString attachLabel = NoticeString(NoticeText::AttachAction);
    const QString showLabel = NoticeString(NoticeText::ShowAction);
    const QStringList actionList =
        defaultLabelShown_ ? QStringList{DefaultAction, attachLabel, ShowAction, showLabel}
                           : QStringList{DefaultAction, attachLabel, AttachAction,
                                         attachLabel,   ShowAction,  showLabel};
    seams_.bus.call(notification(NoticeString(NoticeText::Summary), bodyText(),
                                 actions_ ? actionList : QStringList()),
                    CallPatience, [this](const BusMessage& answer) { onNotified(answer); });
}

void SavedNotice::onNotified(const BusMessage& reply)
{
    if (stage_ != Stage::Asking)
        return;
    const uint id =
        Answered(reply) && !reply.arguments.isEmpty() ? reply.arguments.constFirst().toUInt() : 0;
    if (id != 0 && givenUp_) {
        // Shown after the helper gave up: its buttons would do nothing.
        seams_.bus.send(NotificationsCall("CloseNotification", {id}));
        end();
        return;
    }
    if (id == 0 || !actions_) {
        end(); // no server, an id of 0, or nothing to serve
        return;
    }
    id_ = id;
    server_ = reply.sender;
    stage_ = Stage::Shown;
    // A click that came before this reply: served now, if it was on this one.
    for (const BusMessage& early : std::exchange(earlyActions_, {}))
        onAction(early);
}

void SavedNotice::onAction(const BusMessage& signal)
{
    const QVariantList arguments = signal.arguments;
    if (stage_ == Stage::Asking && earlyActions_.size() < 16) {
        earlyActions_.push_back(signal); // whose it is, the reply will say
        return;
    }
    if (stage_ != Stage::Shown || signal.sender != server_ || arguments.size() != 2 ||
        arguments[0].toUInt() != id_)
        return; // another program's notification, or not from the server
    const QString action = arguments[1].toString();
    if (action == AttachAction || action == DefaultAction)
        attach();
    else if (action == ShowAction)
        showFile();
}

void SavedNotice::onClosed(const BusMessage& signal)
{
    const QVariantList arguments = signal.arguments;
    if (signal.sender != server_ || arguments.isEmpty() || arguments[0].toUInt() != id_)
        return;
    if (stage_ == Stage::Shown) {
        end();
        return;
    }
    // Closed by the server as an action came: the follow-up, if one is
    // needed, comes as a new notification.
    if (stage_ == Stage::Acting)
        id_ = 0;
}

void SavedNotice::onOwnerChanged(const BusMessage& signal)
{
    const QVariantList arguments = signal.arguments;
    if (signal.sender != BusService || arguments.size() != 3 ||
        arguments[0].toString() != NotificationsService)
        return;
    const QString oldOwner = arguments[1].toString();
    if (oldOwner.isEmpty() || (!server_.isEmpty() && oldOwner != server_))
        return; // a server coming, or another one leaving
    server_.clear();
    id_ = 0;
    if (stage_ != Stage::Acting)
        end(); // nobody is left to show it or to send its actions
}

void SavedNotice::attach()
{
    stage_ = Stage::Acting;
    if (!subject_.copy) {
        followUp(NoticeString(NoticeText::NotReady).arg(shownPath(), subject_.address));
        return;
    }
    // The mail program the desktop has set, where it is known: by its own
    // command line when it attaches, else opened without the file and the
    // applicant told so. In a container its path would not be ours.
    if (subject_.client && !subject_.sandboxed) {
        routes_ = AttachesByCommandLine(subject_.client->kind)
                      ? std::deque{Route::Client, Route::Tool, Route::Portal}
                      : std::deque{Route::ByHand};
        nextMailRoute();
        return;
    }
    // Outside a container xdg-email reaches the mail program the desktop
    // has set, attaching by a path; the portal comes second, since its
    // GNOME back end hands attachments on in a way Thunderbird drops. In a
    // container the portal is the way out.
    routes_ = subject_.sandboxed ? std::deque{Route::Portal, Route::Tool}
                                 : std::deque{Route::Tool, Route::Portal};
    showAsked();
    nextMailRoute();
}

void SavedNotice::nextMailRoute()
{
    const unsigned attempt = ++attempt_;
    if (routes_.empty()) {
        // A portal that took the request may have opened a composer before
        // it failed: never "not sent" then.
        if (portalTook_)
            replaceNotification(
                NoticeText::Summary,
                NoticeString(NoticeText::MayHaveOpened).arg(shownPath(), subject_.address),
                std::chrono::milliseconds(0));
        else
            followUp(NoticeString(NoticeText::NoMailProgram).arg(shownPath(), subject_.address));
        return;
    }
    const Route route = routes_.front();
    routes_.pop_front();
    if (route == Route::Client) {
        mailByClient();
        return;
    }
    if (route == Route::ByHand) {
        mailByHand();
        return;
    }
    // Whatever is still on its way after the bound might yet open a
    // composer: no second route then, only a word.
    seams_.clock.after(AnswerPatience, [this, attempt, route] {
        if (attempt != attempt_ || stage_ != Stage::Acting)
            return;
        if (route == Route::Tool) {
            handedOver(); // still running: the mail program it started holds it
            return;
        }
        // A composer may yet open: not "not sent", only what to do if not.
        replaceNotification(NoticeText::Summary,
                            NoticeString(NoticeText::NoAnswer).arg(shownPath(), subject_.address),
                            std::chrono::milliseconds(0));
    });
    if (route == Route::Tool)
        mailByTool();
    else
        mailByPortal();
}

void SavedNotice::mailByClient()
{
    const MailClient& client = *subject_.client;
    if (!seams_.tools.start(ComposeCommand(client, draft(true)), [](int) {})) {
        nextMailRoute(); // not there (removed since it was set): the desktop's way
        return;
    }
    ++attempt_;
    if (subject_.copy)
        subject_.copy->handOver();
    replaceNotification(
        NoticeText::OpenedSummary,
        NoticeString(NoticeText::OpenedIn).arg(client.name, shownPath(), subject_.address),
        OpenedShownFor);
}

void SavedNotice::mailByHand()
{
    const MailClient& client = *subject_.client;
    if (!seams_.tools.start(ComposeCommand(client, draft(false)), [](int) {})) {
        // Not there (removed since it was set): the desktop's way.
        routes_ = {Route::Tool, Route::Portal};
        showAsked();
        nextMailRoute();
        return;
    }
    ++attempt_;
    const QString name =
        client.name.isEmpty() ? NoticeString(NoticeText::DesktopMailProgram) : client.name;
    const QString text =
        NoticeString(NoticeText::AttachByHand).arg(name, subject_.address, shownPath());
    const QByteArray path = subject_.file.path();
    // Shown selected, so that it can be dragged into the message.
    seams_.bus.call(Call(FileManagerService, FileManagerPath, FileManagerService, "ShowItems",
                         {QStringList{FileUri(path)}, QString()}),
                    CallPatience, [this, path](const BusMessage& reply) {
                        if (!Answered(reply))
                            seams_.tools.start({"xdg-open", FolderOf(path)}, [](int) {});
                    });
    replaceNotification(NoticeText::ByHandSummary, text, std::chrono::milliseconds(0));
}

void SavedNotice::mailByTool()
{
    const unsigned attempt = attempt_;
    seams_.tools.start({"xdg-email", "--utf8", "--subject", ApplicationMailSubject, "--body",
                        composerBody().toUtf8(), "--attach", subject_.copy->path(),
                        subject_.address.toUtf8()},
                       [this, attempt](int status) {
                           if (attempt != attempt_ || stage_ != Stage::Acting)
                               return;
                           if (status == 0)
                               handedOver();
                           else
                               nextMailRoute();
                       });
}

void SavedNotice::mailByPortal()
{
    const unsigned attempt = attempt_;
    const QString token = QStringLiteral("velmoran%1").arg(attempt);
    portal_.clear();
    earlyResponse_.reset();
    portalHandle_ = PortalRequestPath(seams_.bus.uniqueName(), token);
    qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
    const QList<QDBusUnixFileDescriptor> files = {
        QDBusUnixFileDescriptor(subject_.copy->descriptor())};
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("address"), subject_.address);
    options.insert(QStringLiteral("subject"), QString::fromLatin1(ApplicationMailSubject));
    options.insert(QStringLiteral("body"), composerBody());
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(files));
    seams_.bus.call(
        Call(PortalService, PortalPath, EmailInterface, "ComposeEmail", {QString(), options}),
        CallPatience, [this, attempt](const BusMessage& reply) { onComposeReply(attempt, reply); });
}

void SavedNotice::onComposeReply(unsigned attempt, const BusMessage& reply)
{
    if (attempt != attempt_ || stage_ != Stage::Acting)
        return;
    if (!Answered(reply)) {
        nextMailRoute(); // no portal, or none with an e-mail back end
        return;
    }
    // The reply is only the request; its Response says what happened.
    portal_ = reply.sender;
    portalTook_ = true;
    if (!reply.arguments.isEmpty()) {
        const QString handle = reply.arguments.constFirst().value<QDBusObjectPath>().path();
        if (!handle.isEmpty())
            portalHandle_ = handle;
    }
    if (earlyResponse_)
        onPortalResponse(*std::exchange(earlyResponse_, std::nullopt));
}

void SavedNotice::onPortalResponse(const BusMessage& signal)
{
    if (stage_ != Stage::Acting || portalHandle_.isEmpty() || signal.path != portalHandle_)
        return;
    if (portal_.isEmpty()) {
        earlyResponse_ = signal; // judged once the reply says who the portal is
        return;
    }
    if (signal.sender != portal_ || signal.arguments.isEmpty())
        return;
    portalHandle_.clear();
    switch (signal.arguments.constFirst().toUInt()) {
    case 0:
        handedOver();
        return;
    case 1: // the applicant cancelled it: nothing more to do
        closeNotification();
        end();
        return;
    default:
        nextMailRoute();
    }
}

void SavedNotice::showFile()
{
    stage_ = Stage::Acting;
    const unsigned attempt = ++attempt_;
    if (!subject_.file.pathStillNamesIt()) {
        followUp(NoticeString(NoticeText::FileChanged).arg(shownPath()));
        return;
    }
    const auto folderOpened = [this, attempt](int status) {
        if (attempt != attempt_ || stage_ != Stage::Acting)
            return;
        if (status != 0) {
            followUp(NoticeString(NoticeText::NoFileManager).arg(shownPath()));
            return;
        }
        closeNotification();
        end();
    };
    seams_.clock.after(AnswerPatience, [this, attempt] {
        if (attempt == attempt_ && stage_ == Stage::Acting) {
            closeNotification(); // a file manager may yet show it: no second window
            end();
        }
    });
    const QByteArray path = subject_.file.path();
    seams_.bus.call(Call(FileManagerService, FileManagerPath, FileManagerService, "ShowItems",
                         {QStringList{FileUri(path)}, QString()}),
                    CallPatience, [this, attempt, path, folderOpened](const BusMessage& reply) {
                        if (attempt != attempt_ || stage_ != Stage::Acting)
                            return;
                        if (Answered(reply)) {
                            closeNotification();
                            end();
                            return;
                        }
                        seams_.tools.start({"xdg-open", FolderOf(path)}, folderOpened);
                    });
}

void SavedNotice::handedOver()
{
    ++attempt_;
    if (subject_.copy)
        subject_.copy->handOver();
    // Which program took it, and whether it attached it, is not known here:
    // say what was done.
    replaceNotification(NoticeText::Summary,
                        NoticeString(NoticeText::AskedToAttach).arg(shownPath(), subject_.address),
                        OpenedShownFor);
}

// While xdg-email or the portal is on its way (up to AnswerPatience): the
// buttons go at once, and the notification says what was asked.
void SavedNotice::showAsked()
{
    if (id_ == 0 || server_.isEmpty())
        return;
    QDBusMessage message = notification(
        NoticeString(NoticeText::Summary),
        NoticeString(NoticeText::AskedToAttach).arg(shownPath(), subject_.address), QStringList());
    QVariantList arguments = message.arguments();
    arguments[1] = id_;
    message.setArguments(arguments);
    seams_.bus.call(message, CallPatience, [this](const BusMessage& reply) {
        const uint id = Answered(reply) && !reply.arguments.isEmpty()
                            ? reply.arguments.constFirst().toUInt()
                            : 0;
        if (stage_ == Stage::Acting && id_ != 0 && id != 0)
            id_ = id; // what a follow-up replaces
    });
}

void SavedNotice::replaceNotification(NoticeText summary, const QString& text,
                                      std::chrono::milliseconds expiry)
{
    ++attempt_;
    if (server_.isEmpty()) {
        end();
        return;
    }
    const QString client = subject_.client ? subject_.client->name : QString();
    QDBusMessage message = notification(NoticeString(summary).arg(client), text, QStringList());
    QVariantList arguments = message.arguments();
    arguments[1] = id_; // the same notification, replaced, where it is still there
    arguments[7] = static_cast<int>(expiry.count());
    QVariantMap hints = qdbus_cast<QVariantMap>(arguments[6]);
    hints.remove(QStringLiteral("resident"));
    arguments[6] = hints;
    message.setArguments(arguments);
    id_ = 0; // no actions: the helper is done with it
    seams_.bus.call(message, CallPatience, [this](const BusMessage&) { end(); });
}

void SavedNotice::followUp(const QString& text)
{
    ++attempt_;
    if (server_.isEmpty()) {
        end(); // the server has left: nobody to tell
        return;
    }
    QDBusMessage message =
        notification(NoticeString(NoticeText::NotSentSummary), text, QStringList());
    QVariantList arguments = message.arguments();
    arguments[1] = id_; // the same notification, replaced, where it is still there
    message.setArguments(arguments);
    id_ = 0; // the follow-up has no actions: the helper is done with it
    seams_.bus.call(message, CallPatience, [this](const BusMessage&) { end(); });
}

void SavedNotice::closeNotification()
{
    if (id_ != 0 && !server_.isEmpty())
        seams_.bus.send(NotificationsCall("CloseNotification", {id_}));
    id_ = 0;
}

void SavedNotice::end()
{
    if (stage_ == Stage::Ended)
        return;
    stage_ = Stage::Ended;
    emit finished();
}

QDBusMessage SavedNotice::notification(const QString& summary, const QString& body,
                                       const QStringList& actions) const
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(VELMORAN_APP_ID));
    hints.insert(QStringLiteral("resident"), true); // stays while the helper serves it
    const QString shownBody = markup_ ? body.toHtmlEscaped() : body;
    // Expiry 0: never, since the applicant may act on it later.
    return NotificationsCall(
        "Notify", {QStringLiteral("velmoran"), 0u,
                   subject_.icon.isEmpty() ? QStringLiteral(VELMORAN_APP_ID) : subject_.icon,
                   summary, shownBody, actions, hints, 0});
}

QString SavedNotice::bodyText() const
{
    const QString problem = subject_.file.problem();
    if (!problem.isEmpty())
        return NoticeString(NoticeText::CannotAttach).arg(shownPath(), problem);
    return NoticeString(NoticeText::Body).arg(shownPath(), subject_.address);
}

// Isolated (U+2068 ... U+2069), so that a right-to-left name in it does not
// reorder the text around it.
QString SavedNotice::shownPath() const
{
    return QChar(0x2068) + ShownPath(subject_.file.path(), subject_.home) + QChar(0x2069);
}

// The message's text names the path as it is, backslashes and all.
QString SavedNotice::composerBody() const
{
    return NoticeString(NoticeText::ComposerBody)
        .arg(ShownPath(subject_.file.path(), subject_.home, false));
}

MailDraft SavedNotice::draft(bool attached) const
{
    return {subject_.address, QString::fromLatin1(ApplicationMailSubject), composerBody(),
            attached && subject_.copy ? subject_.copy->path() : QByteArray()};
}
