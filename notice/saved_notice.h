#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "mail_client.h"
#include "notice_seams.h"
#include "notice_texts.h"

class HeldFile;
class PrivateCopy;

// What the notice is about and where it runs.
struct NoticeSubject {
    const HeldFile& file;
    QString address;
    QByteArray home; // shown as "~" at the start of the path
    // The held file's private copy, made as the helper started; nullptr
    // when it could not be made.
    PrivateCopy* copy;
    bool sandboxed = false; // in a container: the e-mail portal comes first
    // The notification's icon: a picture's file:// URI where the helper
    // runs from the build tree; empty for the installed icon's name.
    QString icon = {};
    // The mail program the desktop has set, where it can be known.
    std::optional<MailClient> client = std::nullopt;
};

// The desktop notification that says where the application file went. Where
// the server shows actions it offers "Attach to an e-mail" (also the
// notification's default action, a click on it; one button only where the
// server shows the default's label itself) and "Show file", and serves
// them. The file's private copy goes to the desktop's mail program by that
// program's own command line where it is one that attaches (the
// notification then says "Opened in ..." and closes itself); where it is a
// web browser or a program that cannot attach, the new message is opened
// without it and the notification says to attach the file by hand, shown
// selected in the file manager. Where the mail program cannot be known, to
// xdg-email or to the e-mail portal (judged by its Response). "Show file"
// goes to the file manager or xdg-open of its folder. When nothing opened
// it says so in the same notification, with the path and the address. It stays until used
// (no expiry, resident) for as long as the helper lives: the helper ends
// when it is acted on or closed, when the server leaves the bus or gives id
// 0, or with the session's bus. Every wait has a bound: a slow answer
// within AnswerPatience still counts, and a notification that comes later
// is closed again. A click that comes before the server's reply (with the
// id it names) is served once the reply comes.
class SavedNotice : public QObject {
    Q_OBJECT
public:
    struct Seams {
        NoticeBus& bus;
        NoticeTools& tools;
        NoticeClock& clock;
    };
    SavedNotice(Seams seams, NoticeSubject subject, QObject* parent = nullptr);
    ~SavedNotice() override;

    // D-Bus's own default reply timeout: a server, a portal or a tool
    // started cold on demand answers within it or is taken as stuck.
    static constexpr std::chrono::milliseconds AnswerPatience = std::chrono::seconds(25);
    // How long after giving up the helper still waits, to close a
    // notification that shows up late.
    static constexpr std::chrono::milliseconds LateGrace = std::chrono::seconds(5);

    void start();

signals:
    // Once, when nothing is left to serve.
    void finished();

private:
    enum class Stage { Asking, Shown, Acting, Ended };
    enum class Route { Client, ByHand, Tool, Portal };

    void onCapabilities(const BusMessage& reply);
    void onServerInformation(const BusMessage& reply);
    void onNotified(const BusMessage& reply);
    void onAction(const BusMessage& signal);
    void onClosed(const BusMessage& signal);
    void onOwnerChanged(const BusMessage& signal);
    void onPortalResponse(const BusMessage& signal);

    void attach();
    void nextMailRoute();
    void mailByClient();
    void mailByHand();
    void mailByTool();
    void mailByPortal();
    void onComposeReply(unsigned attempt, const BusMessage& reply);
    void showFile();
    void handedOver();
    void followUp(const QString& text);
    void showAsked();
    void replaceNotification(NoticeText summary, const QString& text,
                             std::chrono::milliseconds expiry);
    void closeNotification();
    void end();

    QDBusMessage notification(const QString& summary, const QString& body,
                              const QStringList& actions) const;
    QString bodyText() const;
    QString shownPath() const;
    QString composerBody() const;
    MailDraft draft(bool attached) const;

    Seams seams_;
    NoticeSubject subject_;
    Stage stage_ = Stage::Asking;
    bool givenUp_ = false;
    bool actions_ = false;
    bool markup_ = false;
    bool portalTook_ = false;        // a portal took a request (and may have opened a composer)
    bool defaultLabelShown_ = false; // the server shows the default action as a button
    QString server_;                 // the notification server's unique name
    uint id_ = 0;
    // Bumped on every step of an action, so that an answer or a timer of a
    // step already left behind does nothing.
    unsigned attempt_ = 0;
    std::deque<Route> routes_;
    std::vector<BusMessage> earlyActions_;    // ActionInvoked before the Notify reply
    QString portal_;                          // the portal's unique name, from its reply
    QString portalHandle_;                    // the request object its Response comes on
    std::optional<BusMessage> earlyResponse_; // a Response that came before the reply
};
