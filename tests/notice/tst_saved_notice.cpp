// The saved-file notice driven through its seams: every path from the
// notification to the mail program or file manager, with a fake bus, fake
// tools and a fake clock (no bus, no process, no waiting).

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "application_address.h"
#include "held_file.h"
#include "mail_client.h"
#include "notice_fakes.h"
#include "printable_path.h"
#include "private_copy.h"
#include "saved_notice.h"

using namespace std::chrono_literals;

namespace {

// Unique bus names, the form in which a message carries its sender. Tests send the same signal
// from the right name and from Stranger to show that the sender decides, not the content.
const QString Server = QStringLiteral(":1.5");
const QString Portal = QStringLiteral(":1.9");
const QString Stranger = QStringLiteral(":1.66");
// The id the fake server returns from Notify. Later calls that replace the notification must carry
// it, and signals count only when they name it.
constexpr uint Id = 42;
const QString Notifications = QStringLiteral("org.freedesktop.Notifications");
const QByteArray FileBytes = "the application, as written\n";

// A path as the notification shows it: its direction isolated.
QString Isolated(const QString& path)
{
    return QChar(0x2068) + path + QChar(0x2069);
}

// Uses lstat, so a symbolic link yields its own device and inode and not its target's. Callers
// take st_dev and st_ino from the result as the identity of the written file.
struct stat StatOf(const QByteArray& path)
{
    struct stat status {};
    ::lstat(path.constData(), &status);
    return status;
}

// A home folder with the written file in a folder of the given name, the
// helper's seams, and the notice itself.
struct NoticeRun {
    // The default folder name holds a comma, spaces, a backslash and a letter outside ASCII, so
    // that tests which do not choose a name run with an awkward path. Construction goes as far as
    // start(); the server has answered nothing yet, and the test plays its part from there.
    explicit NoticeRun(const QByteArray& folderName = "Smith, John Zo\xc3\xab \\ x",
                       bool sandboxed = false, std::optional<MailClient> client = std::nullopt)
    {
        home = QFile::encodeName(scratch.path()) + "/home";
        privateBase = QFile::encodeName(scratch.path()) + "/runtime";
        const QByteArray folder = home + '/' + folderName;
        ::mkdir(home.constData(), 0700);
        ::mkdir(privateBase.constData(), 0700);
        ::mkdir(folder.constData(), 0700);
        path = folder + "/velmoran.app";
        QFile file(QFile::decodeName(path));
        if (file.open(QIODevice::WriteOnly))
            file.write(FileBytes);
        // QFile buffers what is written, so the file is closed before it is copied; otherwise the
        // copy could be made from an empty file.
        file.close();
        const struct stat status = StatOf(path);
        held = std::make_unique<HeldFile>(path, status.st_dev, status.st_ino);
        // As the helper starts: copied at once, the original let go.
        copy = PrivateCopy::Make(held->descriptor(), privateBase);
        // Comes after the copy, which reads through the descriptor: once let go, descriptor() is
        // -1.
        held->letGo();
        // The notice gets the copy as a plain pointer and NoticeRun keeps the ownership, so the
        // copy must live as long as the notice does.
        notice = std::make_unique<SavedNotice>(
            SavedNotice::Seams{bus, tools, clock},
            NoticeSubject{*held, QString::fromLatin1(ApplicationAddress), home, copy.get(),
                          sandboxed, QString(), client});
        // Connected before start(), so that an end reported during start() is counted too. The
        // lambda holds this, so a NoticeRun has to stay where it was built.
        QObject::connect(notice.get(), &SavedNotice::finished, [this] { ++finished; });
        notice->start();
    }

    // The server answers GetCapabilities and GetServerInformation.
    void capabilities(const QStringList& capabilities)
    {
        QVERIFY(bus.answer(QStringLiteral("GetCapabilities"), {capabilities}, Server));
        QVERIFY(bus.answer(QStringLiteral("GetServerInformation"),
                           {serverName, QString(), QString(), QString()}, Server));
    }
    // ... and Notify, at once.
    void shown(const QStringList& capabilities = {QStringLiteral("actions"),
                                                  QStringLiteral("body")})
    {
        // The parameter hides the method of the same name, hence this->. Notify is answered last
        // because the notice sends it only after the server has told what it can do.
        this->capabilities(capabilities);
        QVERIFY(bus.answer(QStringLiteral("Notify"), {Id}, Server));
    }
    // With its defaults this is a genuine click. Tests pass another id or sender to imitate a
    // click that belongs to a different notification or comes from someone else.
    void action(const QString& key, uint id = Id, const QString& sender = Server)
    {
        bus.signal(Notifications, QStringLiteral("ActionInvoked"), sender,
                   QStringLiteral("/org/freedesktop/Notifications"), {id, key});
    }
    // The Notify call's arguments (the last one).
    QVariantList notify() const
    {
        // Searched from the end, because replacing a notification is a further Notify call and the
        // newest one is what the user sees. In the result, index 1 is the id replaced, 3 the
        // summary, 4 the body, 5 the actions, 6 the hints and 7 the timeout. With no such call the
        // list is empty, and value() then gives an invalid QVariant.
        for (auto call = bus.calls.rbegin(); call != bus.calls.rend(); ++call)
            if (call->message.member() == QLatin1String("Notify"))
                return call->message.arguments();
        return {};
    }
    QString portalHandle() const
    {
        // The object path on which a portal request reports: the caller's bus name :1.7 written as
        // 1_7, then the token. A test fills in the number, so arg(1) gives a path ending in
        // velmoran1.
        return QStringLiteral("/org/freedesktop/portal/desktop/request/1_7/velmoran%1");
    }

    // Members are destroyed in reverse order, so the notice goes first, then the fakes it refers
    // to, the copy and the held file, and last the folder they all lie in. Keep notice below what
    // it uses.
    QTemporaryDir scratch;
    QByteArray home, privateBase, path;
    std::unique_ptr<HeldFile> held;
    std::unique_ptr<PrivateCopy> copy;
    // Read when capabilities() runs, so a test that wants another server sets it before calling
    // shown().
    QString serverName = QStringLiteral("dunst");
    FakeBus bus;
    FakeTools tools;
    FakeClock clock;
    std::unique_ptr<SavedNotice> notice;
    // A count and not a flag, so that a second finished signal shows up as 2.
    int finished = 0;
};

} // namespace

// Each test builds a NoticeRun, answers as the server, sends an action and then looks at the calls
// and tools the fakes have recorded. Time passes only through clock.advance(), so a test can stand
// one millisecond before a limit. The tests share nothing but LC_ALL, which init() resets before
// each test and each row.
class TestSavedNotice : public QObject {
    Q_OBJECT
private slots:
    // English unless a test says otherwise (ctest runs these under German).
    void init() { qputenv("LC_ALL", "C"); }
    void notificationText_data();
    void notificationText();
    void staysUntilUsed();
    void actionsOnlyFromTheServerForItsId_data();
    void actionsOnlyFromTheServerForItsId();
    void attachHandsOnAPlainCopy();
    void mailRoutes_data();
    void mailRoutes();
    void portalResponseFromAnotherSenderIgnored();
    void portalThatNeverAnswersGetsNoSecondComposer();
    void showFile_data();
    void showFile();
    void fileManagerThatNeverAnswersGetsNoSecondWindow();
    void slowServer_data();
    void slowServer();
    void serverLeavingOrClosingEndsIt();
    void staysForTheHelpersLife();
    void knownMailProgram_data();
    void knownMailProgram();
    void oneButtonWhereTheServerShowsTheDefault_data();
    void oneButtonWhereTheServerShowsTheDefault();
    void germanTexts();
    void rightToLeftFolderIsolated();
    void portalRequestHandleFromTheReply();
    void homeShortened_data();
    void homeShortened();
    void earlyClick_data();
    void earlyClick();
    void copiedAtOnceAndLetGo();
    void heldFile_data();
    void heldFile();
    void printablePath_data();
    void printablePath();
};

void TestSavedNotice::notificationText_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    const QString address = QString::fromLatin1(ApplicationAddress);
    // The folder's name itself contains the five characters "&amp;". Without body-markup the
    // server shows the text literally, so it is passed on unchanged.
    QTest::newRow("plain server") << QByteArray("a <b>&amp; c") << QStringList{"actions", "body"}
                                  << Isolated("~/a <b>&amp; c/velmoran.app") + "\nE-mail it to " +
                                         address + '.';
    // With body-markup the text is parsed, so each special character is escaped once: the "&amp;"
    // in the name becomes "&amp;amp;" and is displayed as "&amp;" again.
    QTest::newRow("markup server")
        << QByteArray("a <b>&amp; c") << QStringList{"actions", "body", "body-markup"}
        << Isolated("~/a &lt;b&gt;&amp;amp; c/velmoran.app") + "\nE-mail it to " + address + '.';
    QTest::newRow("no actions: the body says what to do")
        << QByteArray("x") << QStringList{"body"}
        << Isolated("~/x/velmoran.app") + "\nE-mail it to " + address + '.';
    QTest::newRow("control characters shown escaped")
        << QByteArray("t\x1b]0;owned\x07") << QStringList{"actions"}
        << Isolated("~/t\\x1B]0;owned\\x07/velmoran.app") + "\nE-mail it to " + address + '.';
}

void TestSavedNotice::notificationText()
{
    QFETCH(QByteArray, folder);
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    NoticeRun run(folder);
    run.shown(capabilities);
    const QVariantList notify = run.notify();
    QCOMPARE(notify.value(4).toString(), body);
    const bool actions = capabilities.contains(QStringLiteral("actions"));
    // The list is empty exactly when the server lacks "actions", since buttons it cannot show
    // would lead nowhere.
    QCOMPARE(notify.value(5).toStringList().isEmpty(), !actions);
    // Nothing to serve without actions: the helper ends, the notification stays.
    QCOMPARE(run.finished, actions ? 0 : 1);
}

void TestSavedNotice::staysUntilUsed()
{
    NoticeRun run;
    run.shown();
    const QVariantList notify = run.notify();
    QCOMPARE(notify.value(7).toInt(), 0); // never expires
    // The resident hint asks the server to keep the notification after an action is used. Together
    // with the timeout of 0 it leaves the buttons there for a second try.
    QVERIFY(qdbus_cast<QVariantMap>(notify.value(6)).value(QStringLiteral("resident")).toBool());
    // The list alternates key and label, so index 0 is the first key. The key "default" is the one
    // a server sends for a click on the notification itself.
    const QStringList actions = notify.value(5).toStringList();
    QCOMPARE(actions.value(0), QStringLiteral("default")); // a click on it attaches
    QVERIFY(actions.contains(QStringLiteral("attach")));
    QVERIFY(actions.contains(QStringLiteral("show")));
    run.action(QStringLiteral("default"));
    QCOMPARE(run.tools.started.size(), 1u);
    QCOMPARE(run.tools.started[0].arguments.value(0), QByteArray("xdg-email"));
}

// One genuine click and two with a single thing wrong each: the id (43 in place of 42) or the
// sender. A row that changed both could not tell which check refused it.
void TestSavedNotice::actionsOnlyFromTheServerForItsId_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("served");
    QTest::newRow("ours") << Id << Server << true;
    QTest::newRow("another notification's id") << Id + 1 << Server << false;
    QTest::newRow("from another sender") << Id << Stranger << false;
}

void TestSavedNotice::actionsOnlyFromTheServerForItsId()
{
    QFETCH(uint, id);
    QFETCH(QString, sender);
    QFETCH(bool, served);
    NoticeRun run;
    run.shown();
    run.action(QStringLiteral("attach"), id, sender);
    QCOMPARE(run.tools.started.size(), served ? 1u : 0u);
    // Closed by someone else: the same rule.
    run.bus.signal(Notifications, QStringLiteral("NotificationClosed"), sender, QString(),
                   {id, 2u});
    // In the first row the signal is genuine, but the attaching is already under way and its
    // outcome is still to be reported, so the closing does not end the notice. In the other two
    // rows the id or the sender is wrong.
    QCOMPARE(run.finished, 0);
}

void TestSavedNotice::attachHandsOnAPlainCopy()
{
    NoticeRun run;
    run.shown();
    run.action(QStringLiteral("attach"));
    QCOMPARE(run.tools.started.size(), 1u);
    const QList<QByteArray> arguments = run.tools.started[0].arguments;
    // If the option were missing, indexOf would give -1 and the value after it would be argument
    // 0, "xdg-email", which then fails the check on the folder below. The same arithmetic finds
    // the subject.
    const qsizetype attach = arguments.indexOf("--attach");
    QVERIFY(arguments.contains("--utf8"));
    QCOMPARE(arguments.value(arguments.indexOf("--subject") + 1),
             QByteArray(ApplicationMailSubject));
    QCOMPARE(arguments.constLast(), QByteArray(ApplicationAddress));
    const QByteArray copy = arguments.value(attach + 1);
    QVERIFY2(copy.startsWith(run.privateBase + '/') && copy.endsWith("/velmoran.app"), copy);
    // The written file's path has both characters in its folder name; the copy's path must have
    // neither, so that nothing reading the argument can split it at a comma or take a backslash
    // for an escape.
    QVERIFY2(!copy.contains(',') && !copy.contains('\\'), copy);
    QFile copied(QFile::decodeName(copy));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), FileBytes);
    // Only the owner may read or write the copy, whatever the mode of the original.
    QCOMPARE(StatOf(copy).st_mode & 0777, 0600u);
    // Plays the end of xdg-email with exit status 0, which counts as success.
    run.tools.started[0].ended(0);
    // Replaced at once by what was done, which closes itself.
    QCOMPARE(run.notify().value(1).toUInt(), Id);
    QVERIFY(run.notify().value(5).toStringList().isEmpty());
    QVERIFY2(run.notify().value(4).toString().contains(QStringLiteral("was asked to attach")),
             qPrintable(run.notify().value(4).toString()));
    // In milliseconds: the message goes away after 10 seconds, unlike the first notification,
    // which has a timeout of 0.
    QCOMPARE(run.notify().value(7).toInt(), 10000);
    QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    QCOMPARE(run.finished, 1);
    QVERIFY(QFile::exists(QFile::decodeName(copy))); // the mail program may read it later
}

// Each row: in a container or not, then what each route does in turn
// ("tool:STATUS", "portal:error", "portal:RESPONSE", "portal:early:RESPONSE"),
// and how it ends: the tools started, the portal calls, a follow-up.
void TestSavedNotice::mailRoutes_data()
{
    // The tools and portalCalls columns are totals over the whole row, so a route that is tried
    // twice or not at all is noticed. Outside a container xdg-email comes first and the portal
    // second; inside one the order is reversed.
    QTest::addColumn<bool>("sandboxed");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("tools");
    QTest::addColumn<int>("portalCalls");
    QTest::addColumn<bool>("followUp");
    QTest::newRow("xdg-email opens") << false << QStringList{"tool:0"} << 1 << 0 << false;
    QTest::newRow("xdg-email fails, the portal succeeds")
        << false << QStringList{"tool:3", "portal:0"} << 1 << 1 << false;
    QTest::newRow("xdg-email missing, no portal")
        << false << QStringList{"tool:127", "portal:error"} << 1 << 1 << true;
    // The portal can fail in two ways: an error in place of its reply, or a proper reply followed
    // by a Response with a code other than 0. Both have to lead on to the next route, or to the
    // follow-up when none is left.
    QTest::newRow("xdg-email fails, the portal fails in its Response")
        << false << QStringList{"tool:3", "portal:2"} << 1 << 1 << true;
    QTest::newRow("in a container: the portal succeeds")
        << true << QStringList{"portal:0"} << 0 << 1 << false;
    QTest::newRow("in a container: its Response before its reply")
        << true << QStringList{"portal:early:0"} << 0 << 1 << false;
    QTest::newRow("in a container: failure in the Response, then xdg-email")
        << true << QStringList{"portal:2", "tool:0"} << 1 << 1 << false;
    QTest::newRow("in a container: no back end, then xdg-email")
        << true << QStringList{"portal:error", "tool:0"} << 1 << 1 << false;
    // Code 1 means that the user closed the composer. That is a decision and not a failure, so no
    // other route is tried and nothing is reported.
    QTest::newRow("in a container: cancelled by the applicant")
        << true << QStringList{"portal:1"} << 0 << 1 << false;
    QTest::newRow("nothing opens") << true << QStringList{"portal:2", "tool:3"} << 1 << 1 << true;
}

void TestSavedNotice::mailRoutes()
{
    QFETCH(bool, sandboxed);
    QFETCH(QStringList, steps);
    QFETCH(int, tools);
    QFETCH(int, portalCalls);
    QFETCH(bool, followUp);
    NoticeRun run("folder", sandboxed);
    run.shown();
    run.action(QStringLiteral("attach"));
    // At once, no buttons while the routes are tried: what was asked.
    QCOMPARE(run.bus.count(QStringLiteral("Notify")), 2);
    QCOMPARE(run.notify().value(1).toUInt(), Id);
    QVERIFY(run.notify().value(5).toStringList().isEmpty());
    QVERIFY(run.notify().value(4).toString().contains(QStringLiteral("was asked to attach")));
    QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    // The index of the next tool run. The fake keeps the earlier runs in its list, so for
    // "portal:2", "tool:0" the portal step leaves it at 0 and the tool step then ends started[0].
    size_t toolsSeen = 0;
    for (const QString& step : steps) {
        // No step may find the notice ended, since its routes are not used up yet.
        QCOMPARE(run.finished, 0);
        const QStringList parts = step.split(u':');
        if (parts[0] == QLatin1String("tool")) {
            // Exactly one more tool than before has been started, so routes are tried one after
            // the other and not side by side.
            QCOMPARE(run.tools.started.size(), toolsSeen + 1);
            run.tools.started[toolsSeen++].ended(parts[1].toInt());
            continue;
        }
        FakeBus::Call* compose = run.bus.pending(QStringLiteral("ComposeEmail"));
        QVERIFY2(compose, qPrintable(step));
        const QVariantMap options = qdbus_cast<QVariantMap>(compose->message.arguments().value(1));
        QCOMPARE(options.value(QStringLiteral("subject")).toString(),
                 QString::fromLatin1(ApplicationMailSubject));
        // The portal takes open descriptors and not a path, since inside a container the path may
        // mean nothing to it.
        const auto files = qdbus_cast<QList<QDBusUnixFileDescriptor>>(
            options.value(QStringLiteral("attachment_fds")));
        QCOMPARE(files.size(), 1);
        // The Response comes on the object named after our name and the token.
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QVERIFY(!token.isEmpty());
        const QString handle =
            QStringLiteral("/org/freedesktop/portal/desktop/request/1_7/") + token;
        if (parts[1] == QLatin1String("error")) {
            run.bus.answer(QStringLiteral("ComposeEmail"), {}, QString(), false);
            continue;
        }
        const bool early = parts[1] == QLatin1String("early");
        // The code is the last part of the step, which fits both "portal:2" and "portal:early:0".
        // It is unsigned, as in the signal.
        const QVariantList response = {parts.constLast().toUInt(), QVariantMap()};
        const auto respond = [&] {
            run.bus.signal(QStringLiteral("org.freedesktop.portal.Request"),
                           QStringLiteral("Response"), Portal, handle, response);
        };
        // A Response may overtake the reply that names its object. It is caught only if the notice
        // already listens on the path it can work out from its own token before the call is
        // answered.
        if (early)
            respond();
        run.bus.answer(QStringLiteral("ComposeEmail"),
                       {QVariant::fromValue(QDBusObjectPath(handle))}, Portal);
        // The handle alone says nothing: only the Response does.
        if (!early) {
            QCOMPARE(run.finished, 0);
            // No tool may start on the reply alone either, or a second composer could open beside
            // the portal's.
            QCOMPARE(run.tools.started.size(), toolsSeen);
            respond();
        }
    }
    QCOMPARE(run.tools.started.size(), size_t(tools));
    QCOMPARE(run.bus.count(QStringLiteral("ComposeEmail")), portalCalls);
    if (followUp) {
        // Still running: the notice ends only after the server has answered the follow-up's
        // Notify.
        QCOMPARE(run.finished, 0);
        const QVariantList notify = run.notify();
        QCOMPARE(notify.value(1).toUInt(), Id); // the same notification, replaced
        QVERIFY(notify.value(5).toStringList().isEmpty());
        QVERIFY2(notify.value(4).toString().contains(QStringLiteral("~/folder/velmoran.app")) &&
                     notify.value(4).toString().contains(QLatin1String(ApplicationAddress)),
                 qPrintable(notify.value(4).toString()));
        QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    } else if (run.bus.count(QStringLiteral("Notify")) == 3) {
        // Handed over: replaced by what was done, never "not sent".
        const QVariantList notify = run.notify();
        QCOMPARE(notify.value(1).toUInt(), Id);
        QCOMPARE(notify.value(3).toString(), QStringLiteral("Application saved"));
        QVERIFY2(notify.value(4).toString().contains(QStringLiteral("was asked to attach")),
                 qPrintable(notify.value(4).toString()));
        QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    } else {
        QCOMPARE(run.bus.count(QStringLiteral("Notify")), 2); // cancelled: closed
        QCOMPARE(run.bus.sentCount(QStringLiteral("CloseNotification")), 1);
    }
    QCOMPARE(run.finished, 1);
    // Nothing more starts afterwards, whatever times out.
    run.clock.advance(std::chrono::hours(1));
    QCOMPARE(run.tools.started.size(), size_t(tools));
    QCOMPARE(run.finished, 1);
}

void TestSavedNotice::portalResponseFromAnotherSenderIgnored()
{
    NoticeRun run("folder", true);
    run.shown();
    run.action(QStringLiteral("attach"));
    const QString handle = run.portalHandle().arg(1);
    run.bus.answer(QStringLiteral("ComposeEmail"), {QVariant::fromValue(QDBusObjectPath(handle))},
                   Portal);
    // Two signals with code 0, which would be a success if taken. The first has the right path but
    // comes from a stranger; the second comes from the portal on a path ending in velmoran10,
    // where velmoran1 is expected, so comparing only the start of the path would let it through.
    for (const QString& path : {handle, handle + u'0'})
        run.bus.signal(QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                       path == handle ? Stranger : Portal, path, {0u, QVariantMap()});
    QCOMPARE(run.finished, 0);
}

void TestSavedNotice::portalThatNeverAnswersGetsNoSecondComposer()
{
    NoticeRun run("folder", true);
    run.shown();
    run.action(QStringLiteral("attach"));
    // Stops one millisecond short of the limit and then takes that last step, so both sides of the
    // edge are checked. At the limit the text changes to say that no answer came, and xdg-email is
    // still not tried.
    run.clock.advance(SavedNotice::AnswerPatience - 1ms);
    QCOMPARE(run.bus.count(QStringLiteral("Notify")), 2); // the buttons gone at once
    run.clock.advance(1ms);
    QVERIFY(run.tools.started.empty()); // a cold portal may yet open its composer
    QVERIFY(run.notify().value(4).toString().contains(QStringLiteral("not answered")));
    // Its late failure changes nothing either.
    run.bus.answer(QStringLiteral("ComposeEmail"), {}, QString(), false);
    QVERIFY(run.tools.started.empty());
}

void TestSavedNotice::showFile_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<int>("xdgOpen"); // -1 when it must not run
    QTest::addColumn<bool>("followUp");
    QTest::newRow("the file manager shows it") << true << -1 << false;
    QTest::newRow("xdg-open opens the folder") << false << 0 << false;
    QTest::newRow("nothing opens") << false << 3 << true;
}

void TestSavedNotice::showFile()
{
    QFETCH(bool, fileManager);
    QFETCH(int, xdgOpen);
    QFETCH(bool, followUp);
    NoticeRun run("folder");
    run.shown();
    run.action(QStringLiteral("show"));
    FakeBus::Call* showItems = run.bus.pending(QStringLiteral("ShowItems"));
    QVERIFY(showItems);
    // The method takes a list of URIs. The name "folder" has nothing to escape, so the URI is the
    // scheme followed by the path as it stands.
    QCOMPARE(showItems->message.arguments().value(0).toStringList(),
             QStringList{QStringLiteral("file://") + QString::fromLatin1(run.path)});
    // The last argument decides between a reply (true) and an error (false). Only an error leads
    // on to xdg-open; silence does not, as the next test shows.
    run.bus.answer(QStringLiteral("ShowItems"), {}, QStringLiteral(":1.11"), fileManager);
    QCOMPARE(run.tools.started.size(), xdgOpen < 0 ? 0u : 1u);
    if (xdgOpen >= 0) {
        // xdg-open is given the folder that holds the file and not the file, which it would open
        // in some program.
        QCOMPARE(run.tools.started[0].arguments,
                 (QList<QByteArray>{"xdg-open", run.home + "/folder"}));
        run.tools.started[0].ended(xdgOpen);
    }
    // Success leaves just the first notification and ends the notice. If neither way works, a
    // second Notify says so.
    QCOMPARE(run.bus.count(QStringLiteral("Notify")), followUp ? 2 : 1);
    if (followUp)
        QVERIFY(run.notify().value(4).toString().contains(QStringLiteral("No file manager")));
    else
        QCOMPARE(run.finished, 1);
}

void TestSavedNotice::fileManagerThatNeverAnswersGetsNoSecondWindow()
{
    NoticeRun run("folder");
    run.shown();
    run.action(QStringLiteral("show"));
    run.clock.advance(SavedNotice::AnswerPatience - 1ms);
    QCOMPARE(run.finished, 0);
    run.clock.advance(1ms);
    // At the limit the notice ends without a word, unlike the mail route, which reports that no
    // answer came. The error that arrives afterwards must not start xdg-open.
    QCOMPARE(run.finished, 1); // a file manager starting cold may yet show it
    run.bus.answer(QStringLiteral("ShowItems"), {}, QString(), false);
    QVERIFY(run.tools.started.empty());
}

void TestSavedNotice::slowServer_data()
{
    // The two delays are applied one after the other: first before the server's capabilities
    // arrive, then between them and the reply to Notify.
    QTest::addColumn<std::chrono::milliseconds>("capabilitiesAfter");
    QTest::addColumn<std::chrono::milliseconds>("notifyAfter");
    QTest::addColumn<uint>("id");
    QTest::addColumn<bool>("serves");
    QTest::newRow("answers after 1.2 s") << 1200ms << 0ms << Id << true;
    QTest::newRow("started on demand in 1.5 s") << 1500ms << 200ms << Id << true;
    QTest::newRow("just within the bound")
        << 0ms << SavedNotice::AnswerPatience - 1ms << Id << true;
    // One millisecond too late. The reply still has to be taken in, because it brings the id that
    // CloseNotification needs; otherwise a notification would stay on the screen with nobody
    // behind its buttons.
    QTest::newRow("after the bound: closed again")
        << 0ms << SavedNotice::AnswerPatience + 1ms << Id << false;
    // A server does not give out 0 as an id, so the notification counts as not shown.
    QTest::newRow("id 0") << 0ms << 0ms << 0u << false;
}

void TestSavedNotice::slowServer()
{
    QFETCH(std::chrono::milliseconds, capabilitiesAfter);
    QFETCH(std::chrono::milliseconds, notifyAfter);
    QFETCH(uint, id);
    QFETCH(bool, serves);
    NoticeRun run;
    run.clock.advance(capabilitiesAfter);
    run.capabilities({QStringLiteral("actions")});
    run.clock.advance(notifyAfter);
    if (run.finished == 0)
        QVERIFY(run.bus.answer(QStringLiteral("Notify"), {id}, Server));
    // Something is closed only in the late row. With id 0 the notice ends as well, but there is no
    // notification to name.
    const bool closedAgain = id != 0 && !serves;
    QCOMPARE(run.bus.sentCount(QStringLiteral("CloseNotification")), closedAgain ? 1 : 0);
    QCOMPARE(run.finished, serves ? 0 : 1);
    if (serves) {
        run.action(QStringLiteral("attach"));
        QCOMPARE(run.tools.started.size(), 1u);
    }
}

void TestSavedNotice::serverLeavingOrClosingEndsIt()
{
    {
        NoticeRun run;
        run.shown();
        const QString bus = QStringLiteral("org.freedesktop.DBus");
        // Another name changing hands, or a stranger's say-so, changes nothing.
        run.bus.signal(bus, QStringLiteral("NameOwnerChanged"), bus, QString(),
                       {QStringLiteral("org.example.Other"), Server, QString()});
        run.bus.signal(bus, QStringLiteral("NameOwnerChanged"), Stranger, QString(),
                       {Notifications, Server, QString()});
        QCOMPARE(run.finished, 0);
        run.bus.signal(bus, QStringLiteral("NameOwnerChanged"), bus, QString(),
                       {Notifications, Server, QString()});
        QCOMPARE(run.finished, 1);
    }
    {
        NoticeRun run;
        run.shown();
        run.bus.signal(Notifications, QStringLiteral("NotificationClosed"), Server, QString(),
                       {Id, 2u});
        QCOMPARE(run.finished, 1);
        // A click after the end must start nothing, since the notice has already told its owner
        // that it is done.
        run.action(QStringLiteral("attach"));
        QVERIFY(run.tools.started.empty());
    }
}

void TestSavedNotice::staysForTheHelpersLife()
{
    NoticeRun run;
    run.shown();
    // A week without a click: no timer may end the notice or take the notification away, and the
    // button works afterwards.
    run.clock.advance(std::chrono::hours(24 * 7));
    QCOMPARE(run.finished, 0);
    QCOMPARE(run.bus.sentCount(QStringLiteral("CloseNotification")), 0);
    run.action(QStringLiteral("attach"));
    QCOMPARE(run.tools.started.size(), 1u);
}

// The desktop's mail program known: started by its own command line with
// the copy (then "Opened in ..."), or, where it cannot attach, opened
// without it and the applicant told to attach the file by hand.
void TestSavedNotice::knownMailProgram_data()
{
    // The kind travels through the table as an int and is turned back into the enumeration by
    // knownMailProgram().
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QByteArray>("started"); // the program, or xdg-email
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("shownInFileManager");
    QTest::newRow("Thunderbird") << int(MailClientKind::Thunderbird) << true << "Opened in Mail"
                                 << QByteArray("mail") << true << false;
    QTest::newRow("Claws Mail") << int(MailClientKind::ClawsMail) << true << "Opened in Mail"
                                << QByteArray("mail") << true << false;
    QTest::newRow("a web browser")
        << int(MailClientKind::WebBrowser) << true << "Attach the file by hand"
        << QByteArray("mail") << false << true;
    QTest::newRow("an unknown program")
        << int(MailClientKind::Unknown) << true << "Attach the file by hand" << QByteArray("mail")
        << false << true;
    // The summary is empty where the program is missing: the test then stops after the checks on
    // the command line, because xdg-email takes the usual way covered by mailRoutes().
    QTest::newRow("a browser set but removed: xdg-email")
        << int(MailClientKind::WebBrowser) << false << "" << QByteArray("xdg-email") << true
        << false;
    QTest::newRow("Thunderbird set but removed: xdg-email")
        << int(MailClientKind::Thunderbird) << false << "" << QByteArray("xdg-email") << true
        << false;
}

void TestSavedNotice::knownMailProgram()
{
    QFETCH(int, kind);
    QFETCH(bool, installed);
    QFETCH(QString, summary);
    QFETCH(QByteArray, started);
    QFETCH(bool, attached);
    QFETCH(bool, shownInFileManager);
    NoticeRun run("folder", false,
                  MailClient{MailClientKind(kind), QStringLiteral("Mail"), "mail"});
    // Set before the click, at which the notice has to find out that the program is not there and
    // take xdg-email.
    if (!installed)
        run.tools.missing = {"mail"};
    run.shown();
    run.action(QStringLiteral("default"));
    QVERIFY(!run.tools.started.empty());
    const QList<QByteArray> arguments = run.tools.started.back().arguments;
    QCOMPARE(arguments.value(0), started);
    const QByteArray all = arguments.join(' ');
    // The marker is part of the private copy's folder name. One hit means that the copy was handed
    // over; the path of the written file, ~/folder/velmoran.app, does not contain it.
    QCOMPARE(all.count("velmoran-notice-"), attached ? 1 : 0);
    QCOMPARE(run.bus.count(QStringLiteral("ShowItems")), shownInFileManager ? 1 : 0);
    if (summary.isEmpty())
        return; // xdg-email: as before
    // Replaced at once: no buttons, no wait for the program.
    const QVariantList notify = run.notify();
    QCOMPARE(notify.value(1).toUInt(), Id);
    QCOMPARE(notify.value(3).toString(), summary);
    QVERIFY(notify.value(5).toStringList().isEmpty());
    const QString body = notify.value(4).toString();
    QVERIFY2(body.contains(Isolated(QStringLiteral("~/folder/velmoran.app"))) &&
                 body.contains(QLatin1String(ApplicationAddress)),
             qPrintable(body));
    // Where the file has to be attached by hand, the text stays until it is dismissed, because the
    // applicant needs the path and the address while doing so. Otherwise it goes after 10 seconds.
    QCOMPARE(notify.value(7).toInt(), shownInFileManager ? 0 : 10000);
    QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    QCOMPARE(run.finished, 1);
    QCOMPARE(run.tools.started.size(), 1u); // one program, one way
}

void TestSavedNotice::oneButtonWhereTheServerShowsTheDefault_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("actions");
    // Pairs of key and label. A server that draws the default action as a button would show the
    // same label twice, so there the separate "attach" pair is left out.
    const QStringList one = {"default", "Attach to an e-mail", "show", "Show file"};
    const QStringList two = {
        "default", "Attach to an e-mail", "attach", "Attach to an e-mail", "show", "Show file"};
    QTest::newRow("xfce4-notifyd") << "Xfce Notify Daemon" << one;
    QTest::newRow("dunst") << "dunst" << two;
    QTest::newRow("GNOME Shell") << "gnome-shell" << two;
    QTest::newRow("Plasma") << "Plasma" << two;
    // An empty name makes the test answer GetServerInformation with an error. The notification
    // must still be sent, with both pairs, as for a server not known to draw the default.
    QTest::newRow("no answer") << "" << two;
}

void TestSavedNotice::oneButtonWhereTheServerShowsTheDefault()
{
    QFETCH(QString, server);
    QFETCH(QStringList, actions);
    NoticeRun run;
    if (server.isEmpty()) {
        QVERIFY(
            run.bus.answer(QStringLiteral("GetCapabilities"), {QStringList{"actions"}}, Server));
        QVERIFY(run.bus.answer(QStringLiteral("GetServerInformation"), {}, Server, false));
        QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    } else {
        run.serverName = server;
        run.shown();
    }
    QCOMPARE(run.notify().value(5).toStringList(), actions);
    run.action(QStringLiteral("default"));
    QCOMPARE(run.tools.started.size(), 1u);
}

void TestSavedNotice::germanTexts()
{
    // Set before the NoticeRun is built, so that every text comes out in German; init() puts "C"
    // back before the next test.
    qputenv("LC_ALL", "de_DE.UTF-8");
    NoticeRun run("Ordner");
    run.shown();
    QVariantList notify = run.notify();
    QCOMPARE(notify.value(3).toString(), QStringLiteral("Bewerbung gespeichert"));
    QCOMPARE(notify.value(4).toString(), Isolated(QStringLiteral("~/Ordner/velmoran.app")) +
                                             QStringLiteral("\nSchicken Sie sie per E-Mail an ") +
                                             QLatin1String(ApplicationAddress) + u'.');
    QCOMPARE(
        notify.value(5).toStringList(),
        (QStringList{"default", QString::fromUtf8("An eine E-Mail anh\xc3\xa4ngen"), "attach",
                     QString::fromUtf8("An eine E-Mail anh\xc3\xa4ngen"), "show", "Datei zeigen"}));
    run.action(QStringLiteral("attach"));
    const QList<QByteArray> arguments = run.tools.started.at(0).arguments;
    QVERIFY2(arguments.value(arguments.indexOf("--body") + 1).startsWith("Meine Bewerbungsdatei"),
             arguments.join(' ').constData());
    // Both routes fail in turn, first xdg-email with status 3 and then the portal with an error,
    // to bring up the text for a file that was not sent.
    run.tools.started[0].ended(3);
    QVERIFY(run.bus.answer(QStringLiteral("ComposeEmail"), {}, QString(), false));
    notify = run.notify();
    QCOMPARE(notify.value(3).toString(), QStringLiteral("Bewerbung gespeichert, nicht gesendet"));
    QVERIFY2(notify.value(4).toString().startsWith(QStringLiteral("Kein E-Mail-Programm")),
             qPrintable(notify.value(4).toString()));
    // Why a file cannot be attached, too.
    const HeldFile gone(run.home + "/gone/velmoran.app", 0, 0);
    // The literal is split after \xb6 because a hexadecimal escape takes in every hex digit that
    // follows, and the two letters f of the word would be read as part of it.
    QVERIFY2(gone.problem().startsWith(QString::fromUtf8("sie kann nicht ge\xc3\xb6"
                                                         "ffnet werden (")),
             qPrintable(gone.problem()));
}

// An Arabic folder name: isolated in the notification, so that the
// sentence around it keeps its order; the message's text has it plain.
void TestSavedNotice::rightToLeftFolderIsolated()
{
    const QByteArray arabic = "\xd9\x85\xd9\x84\xd9\x81\xd8\xa7\xd8\xaa";
    NoticeRun run(arabic + " \\ x");
    run.shown();
    const QString body = run.notify().value(4).toString();
    // Escaping and isolating work together: the marks enclose the whole path, and the backslash in
    // the name appears as \x5C inside them.
    QVERIFY2(body.startsWith(Isolated(QStringLiteral("~/") + QString::fromUtf8(arabic) +
                                      QStringLiteral(" \\x5C x/velmoran.app"))),
             qPrintable(body));
    run.action(QStringLiteral("attach"));
    const QList<QByteArray> arguments = run.tools.started.at(0).arguments;
    const QByteArray text = arguments.value(arguments.indexOf("--body") + 1);
    // The message's text is not for display by the server, so the backslash stays as it is there.
    QVERIFY2(text.contains("~/" + arabic + " \\ x/velmoran.app"), text.constData());
    QVERIFY(!text.contains("\xe2\x81\xa8")); // no isolate marks in the mail
}

// The Response is taken on the handle the portal's reply names, where that
// differs from the one predicted from the token (older portals).
void TestSavedNotice::portalRequestHandleFromTheReply()
{
    NoticeRun run("folder", true);
    run.shown();
    run.action(QStringLiteral("attach"));
    const QString theirs = QStringLiteral("/org/freedesktop/portal/desktop/request/1_7/other");
    QVERIFY(run.bus.answer(QStringLiteral("ComposeEmail"),
                           {QVariant::fromValue(QDBusObjectPath(theirs))}, Portal));
    const QString predicted = run.portalHandle().arg(1);
    // Sent after the reply has named another path, so the predicted one no longer counts, even
    // from the right sender and with code 0. The count stays at the two calls made up to the
    // click.
    run.bus.signal(QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   Portal, predicted, {0u, QVariantMap()});
    QCOMPARE(run.bus.count(QStringLiteral("Notify")), 2); // not on that one
    run.bus.signal(QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   Portal, theirs, {0u, QVariantMap()});
    QCOMPARE(run.bus.count(QStringLiteral("Notify")), 3);
    QVERIFY(run.notify().value(4).toString().contains(QStringLiteral("was asked to attach")));
}

void TestSavedNotice::homeShortened_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in the home folder")
        << QByteArray("/home/ann/x") << QByteArray("/home/ann") << "~/x";
    QTest::newRow("a home with a slash at its end")
        << QByteArray("/home/ann/x") << QByteArray("/home/ann/") << "~/x";
    // The home folder matches only up to a whole path component: /home/ann is the beginning of
    // /home/ann2 as text, but not as a folder.
    QTest::newRow("another home that starts alike")
        << QByteArray("/home/ann2/x") << QByteArray("/home/ann") << "/home/ann2/x";
    QTest::newRow("the home folder's name alone")
        << QByteArray("/home/ann") << QByteArray("/home/ann") << "/home/ann";
    // With / as the home folder every absolute path would begin with ~, so nothing is shortened;
    // an empty or relative home is passed over in the same way.
    QTest::newRow("a home of /") << QByteArray("/x") << QByteArray("/") << "/x";
    QTest::newRow("no home") << QByteArray("/home/ann/x") << QByteArray() << "/home/ann/x";
    QTest::newRow("a relative home")
        << QByteArray("home/ann/x") << QByteArray("home") << "home/ann/x";
}

void TestSavedNotice::homeShortened()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, home);
    QFETCH(QString, shown);
    QCOMPARE(ShownPath(path, home), shown);
}

// A click the server sends before its reply to Notify reaches the helper.
void TestSavedNotice::earlyClick_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("served");
    QTest::newRow("on this notification") << Id << Server << true;
    QTest::newRow("on another of the server's") << Id + 1 << Server << false;
    QTest::newRow("from a stranger") << Id << Stranger << false;
}

void TestSavedNotice::earlyClick()
{
    QFETCH(uint, id);
    QFETCH(QString, sender);
    QFETCH(bool, served);
    NoticeRun run;
    // These answers make the notice send Notify, which is left unanswered for now, so it does not
    // know its own id yet.
    run.capabilities({QStringLiteral("actions")});
    run.action(QStringLiteral("default"), id, sender);
    // The click must wait, since it cannot be matched before the id is known. The reply brings 42:
    // a click kept for 42 is then served, while one for 43 or from a stranger is dropped.
    QVERIFY(run.tools.started.empty());
    QVERIFY(run.bus.answer(QStringLiteral("Notify"), {Id}, Server));
    QCOMPARE(run.tools.started.size(), served ? 1u : 0u);
    QCOMPARE(run.finished, 0);
}

// The copy is made as the helper starts; from then on it holds nothing of
// the written file, and what happens to that changes nothing attached.
void TestSavedNotice::copiedAtOnceAndLetGo()
{
    NoticeRun run;
    QCOMPARE(run.held->descriptor(), -1);
    QVERIFY(run.copy);
    QVERIFY2(run.copy->path().startsWith(run.privateBase + '/'), run.copy->path());
    // The written file is removed before the click, so the bytes compared at the end can only come
    // from the copy.
    QFile::remove(QFile::decodeName(run.path));
    run.shown();
    run.action(QStringLiteral("attach"));
    QCOMPARE(run.tools.started.size(), 1u);
    QFile copied(QFile::decodeName(run.copy->path()));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), FileBytes);
}

// The file as the helper holds it, and what it then does not offer.
void TestSavedNotice::heldFile_data()
{
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QString>("problem"); // empty: held
    QTest::newRow("as written") << ""
                                << "";
    QTest::newRow("a symlink to a secret") << "symlink"
                                           << "symbolic link";
    QTest::newRow("a FIFO (no hang)") << "fifo"
                                      << "no longer a plain file";
    QTest::newRow("another file") << "other"
                                  << "replaced";
    QTest::newRow("gone") << "gone"
                          << "cannot be opened";
    // The path is built as one slash, 4095 - 13 = 4082 letters and the 13 characters of
    // "/velmoran.app", 4096 bytes in all. That is one more than fits a Linux path with its closing
    // zero byte.
    QTest::newRow("a path over 4095 bytes") << "long"
                                            << "4096 bytes long";
}

void TestSavedNotice::heldFile()
{
    QFETCH(QString, swap);
    QFETCH(QString, problem);
    QTemporaryDir scratch;
    const QByteArray folder = QFile::encodeName(scratch.path());
    QByteArray path = folder + "/velmoran.app";
    const QByteArray secret = folder + "/secret";
    for (const QByteArray& name : {path, secret}) {
        QFile file(QFile::decodeName(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Taken before anything is swapped: this is the identity that the helper would have been told.
    const struct stat written = StatOf(path);
    // Every swap begins by removing the file, and "gone" stops there. "other" then links the
    // existing second file into its place and does not create a new one, because a new file could
    // be given the inode number just freed and so pass for the original.
    if (swap != QLatin1String(""))
        QCOMPARE(::unlink(path.constData()), 0);
    if (swap == QLatin1String("symlink"))
        QCOMPARE(::symlink(secret.constData(), path.constData()), 0);
    else if (swap == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (swap == QLatin1String("other"))
        QCOMPARE(::link(secret.constData(), path.constData()), 0);
    else if (swap == QLatin1String("long"))
        path = '/' + QByteArray(4095 - 13, 'd') + "/velmoran.app";
    const HeldFile held(path, written.st_dev, written.st_ino);
    // A descriptor is held exactly when there is no problem to report; pathStillNamesIt() must
    // agree with that below.
    QCOMPARE(held.descriptor() >= 0, problem.isEmpty());
    QVERIFY2(held.problem().contains(problem), qPrintable(held.problem()));
    QCOMPARE(held.pathStillNamesIt(), problem.isEmpty());
    if (problem.isEmpty())
        return;
    // The notification says why and offers nothing to attach.
    FakeBus bus;
    FakeTools tools;
    FakeClock clock;
    // Built without NoticeRun, because here there is no copy: the pointer is null and the home
    // folder is empty. The fakes are declared before the notice, so they outlive it.
    SavedNotice notice({bus, tools, clock}, {held, QStringLiteral("a@b.example"), {}, nullptr});
    notice.start();
    // The server does offer actions, so an empty list further down is due to the problem with the
    // file and not to the server.
    bus.answer(QStringLiteral("GetCapabilities"), {QStringList{"actions"}}, Server);
    bus.answer(QStringLiteral("GetServerInformation"), {}, Server, false);
    const FakeBus::Call* notify = bus.pending(QStringLiteral("Notify"));
    QVERIFY(notify);
    QVERIFY(notify->message.arguments().value(5).toStringList().isEmpty());
    QVERIFY(notify->message.arguments().value(4).toString().contains(held.problem()));
}

void TestSavedNotice::printablePath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("printed");
    // Quotes, spaces and shell characters stay as they are: the result is meant for reading and is
    // not quoted for a shell.
    QTest::newRow("plain") << QByteArray("/home/a b/it's \"x\" $(y)")
                           << QByteArray("/home/a b/it's \"x\" $(y)");
    QTest::newRow("UTF-8 letters")
        << QByteArray("/Zo\xc3\xab/\xe2\x82\xac") << QByteArray("/Zo\xc3\xab/\xe2\x82\xac");
    QTest::newRow("title, clear and newline")
        << QByteArray("/\x1b]0;t\x07\x1b[2J\nx") << QByteArray("/\\x1B]0;t\\x07\\x1B[2J\\x0Ax");
    // The C1 control U+009B is two bytes in UTF-8, and each is written out as its own escape. The
    // literal is split so that the letter b after \x9b is not read as a further hex digit.
    QTest::newRow("DEL and C1") << QByteArray("/a\x7f\xc2\x9b"
                                              "b")
                                << QByteArray("/a\\x7F\\xC2\\x9Bb");
    QTest::newRow("not UTF-8") << QByteArray("/bad\xff\xfe") << QByteArray("/bad\\xFF\\xFE");
    // The lead byte of a two-byte letter with nothing after it is escaped like any other byte that
    // is not valid UTF-8.
    QTest::newRow("a cut sequence") << QByteArray("/a\xc3") << QByteArray("/a\\xC3");
    // The backslash itself is escaped, so the output can be read in one way only: a name that
    // really contains \x41 prints as \x5Cx41 and cannot be mistaken for an escaped byte.
    QTest::newRow("backslash") << QByteArray("/a\\x41") << QByteArray("/a\\x5Cx41");
    // These characters are valid UTF-8 but invisible, and an override reverses how the name after
    // it appears, so they are escaped byte by byte like control characters.
    QTest::newRow("a bidirectional override")
        << QByteArray("/a\xe2\x80\xae.ppa") << QByteArray("/a\\xE2\\x80\\xAE.ppa");
    QTest::newRow("a zero-width space") << QByteArray("/a\xe2\x80\x8b"
                                                      "b")
                                        << QByteArray("/a\\xE2\\x80\\x8Bb");
}

void TestSavedNotice::printablePath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, printed);
    QCOMPARE(PrintablePath(path), printed);
}

QTEST_GUILESS_MAIN(TestSavedNotice)
#include "tst_saved_notice.moc"
