// The desktop's mail program as the notice finds it (KDE, Xfce, GNOME and no
// desktop, each with every kind of handler), and the command line each kind
// is started with.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "mail_client.h"
#include "mail_handler.h"

namespace {

// A handler kind as a fixture installs it: its desktop entry and program.
struct Fixture {
    // Includes the .desktop suffix: it is used unchanged both as the file name under
    // share/applications and as the id in the mimeapps lists.
    const char* entry;   // desktop entry id
    const char* program; // file name of what Exec runs
    // Appended straight after the MimeType line of the entry, so it must be empty or whole lines,
    // each with its own line end.
    const char* extra;   // more lines of the entry
    MailClientKind kind;
};

// The order matters: desktopsChoice_data names fixtures by their index here (0 thunderbird, 1
// claws-mail, 2 evolution, 3 kmail), so a new one belongs at the end.
const Fixture Fixtures[] = {
    {"thunderbird.desktop", "thunderbird", "", MailClientKind::Thunderbird},
    {"claws-mail.desktop", "claws-mail", "", MailClientKind::ClawsMail},
    {"org.gnome.Evolution.desktop", "evolution", "", MailClientKind::Evolution},
    {"org.kde.kmail2.desktop", "kmail", "", MailClientKind::KMail},
    {"firefox-esr.desktop", "firefox-esr", "Categories=Network;WebBrowser;\n",
     MailClientKind::WebBrowser},
    {"othermail.desktop", "othermail", "", MailClientKind::Unknown},
};

// True only when the whole text was taken. The file is flushed and closed as `file` goes out of
// scope, so a reader called afterwards sees it complete. An existing file is replaced.
bool Write(const QString& path, const QByteArray& text)
{
    // The result is not looked at: if the folder could not be made, the open below fails and the
    // caller's QVERIFY reports it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// Qt Test runs each _data slot first and then its partner once per row. desktopsChoice checks
// which program is found from files on disk; composeCommand checks the arguments built for a given
// kind and touches no files.
class TestMailHandler : public QObject {
    Q_OBJECT
private slots:
    void desktopsChoice_data();
    void desktopsChoice();
    void composeCommand_data();
    void composeCommand();
};

// Rows: the desktop, how it was told the mail program ("emaildefaults",
// "helpers.rc", "mimeapps", "desktop-mimeapps", "installed only"), which
// fixture it names, and which one is found (-1: none).
void TestMailHandler::desktopsChoice_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("found");
    const std::pair<const char*, const char*> desktops[] = {
        {"KDE", "emaildefaults"}, {"XFCE", "helpers.rc"}, {"GNOME", "mimeapps"}, {"", "mimeapps"}};
    // Four desktops times six fixtures give 24 rows, in each of which the fixture that is set is
    // also the one to be found.
    for (const auto& [desktop, setting] : desktops)
        for (int fixture = 0; fixture < int(std::size(Fixtures)); ++fixture)
            QTest::addRow("%s, %s: %s", *desktop ? desktop : "no desktop", setting,
                          Fixtures[fixture].program)
                << desktop << setting << fixture << fixture;
    // KDE with Thunderbird's own "make default" (mimeapps.list only).
    QTest::newRow("KDE, mimeapps only: thunderbird") << "KDE"
                                                     << "mimeapps" << 0 << 0;
    // Xfce's helper files are still installed in this row; only helpers.rc, which would pick one
    // of them, is absent.
    QTest::newRow("XFCE, no helpers.rc: mimeapps") << "XFCE"
                                                   << "mimeapps" << 1 << 1;
    QTest::newRow("GNOME's own list first") << "GNOME"
                                            << "desktop-mimeapps" << 2 << 2;
    // (by name: claws-mail.desktop)
    QTest::newRow("no default: the first installed handler") << ""
                                                             << "installed only" << -1 << 1;
    // The default here is mutt.desktop, which has Terminal=true. The answer must be none, although
    // the graphical handlers are installed too.
    QTest::newRow("a terminal program set: not known") << ""
                                                       << "terminal" << -1 << -1;
    // The list becomes "gone.desktop;org.kde.kmail2.desktop;". The first id has no entry on disk,
    // so the second, fixture 3, must be found.
    QTest::newRow("a default that is not installed: the next") << ""
                                                               << "missing first" << 3 << 3;
}

void TestMailHandler::desktopsChoice()
{
    QFETCH(QString, desktop);
    QFETCH(QString, setting);
    QFETCH(int, chosen);
    QFETCH(int, found);
    // A new folder for each row, removed on return, so no setting written for one row can reach
    // the next.
    QTemporaryDir scratch;
    const QString base = scratch.path();
    DesktopPlaces places;
    if (!desktop.isEmpty())
        places.desktops = {desktop.toUtf8()};
    places.configHome = QFile::encodeName(base + "/config");
    // This folder is never created, so the search also has to cope with a configuration directory
    // that does not exist.
    places.configDirs = {QFile::encodeName(base + "/etc-xdg")};
    places.dataHome = QFile::encodeName(base + "/data");
    places.dataDirs = {QFile::encodeName(base + "/share")};
    places.path = {QFile::encodeName(base + "/bin")};
    // Every kind installed (entries in the system's data folder, programs
    // in PATH), so that only the desktop's setting decides.
    for (const Fixture& fixture : Fixtures) {
        const QByteArray entry = QByteArray("[Desktop Entry]\nType=Application\nName=") +
                                 fixture.program + "\nExec=" + fixture.program +
                                 " %u\nMimeType=x-scheme-handler/mailto;\n" + fixture.extra;
        QVERIFY(Write(base + "/share/applications/" + fixture.entry, entry));
        QVERIFY(Write(base + "/bin/" + fixture.program, "#!/bin/sh\n"));
        // A file made by QFile has no execute permission, and a program in PATH needs it to count
        // as one that can be run.
        QCOMPARE(::chmod(QFile::encodeName(base + "/bin/" + fixture.program).constData(), 0755), 0);
        // Xfce's helper for it.
        QVERIFY(Write(base + "/share/xfce4/helpers/" + fixture.program + ".desktop",
                      QByteArray("[Desktop Entry]\nName=") + fixture.program +
                          "\nX-XFCE-Category=MailReader\nX-XFCE-Binaries=" + fixture.program +
                          ";\nX-XFCE-Commands=%B;\n"));
    }
    // Installed in every row, but with no file in bin. In the "installed only" row it offers
    // mailto as well, and sorts after claws-mail.desktop.
    QVERIFY(Write(base + "/share/applications/mutt.desktop",
                  "[Desktop Entry]\nName=Mutt\nExec=mutt %u\nTerminal=true\n"
                  "MimeType=x-scheme-handler/mailto;\n"));
    // With -1 both strings stay empty; the test keeps Fixtures from being read before its start.
    const QByteArray id = chosen >= 0 ? QByteArray(Fixtures[chosen].entry) : QByteArray();
    const QByteArray program = chosen >= 0 ? QByteArray(Fixtures[chosen].program) : QByteArray();
    const auto mimeapps = [&](const QString& file, const QByteArray& ids) {
        return Write(file, "[Default Applications]\nx-scheme-handler/mailto=" + ids + "\n");
    };
    // "installed only" matches none of these branches, so that row has no settings file and the
    // installed entries alone decide.
    if (setting == QLatin1String("emaildefaults")) {
        QVERIFY(Write(base + "/config/emaildefaults",
                      "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nEmailClient[$e]=" +
                          program + " %u\nTerminalClient=false\n"));
        // What mimeapps.list says does not count where emaildefaults is set.
        QVERIFY(mimeapps(base + "/config/mimeapps.list", "othermail.desktop;"));
    } else if (setting == QLatin1String("helpers.rc")) {
        // The value is a helper's file name without .desktop, which is why the helpers above are
        // named after the program and not after the entry id.
        QVERIFY(Write(base + "/config/xfce4/helpers.rc", "MailReader=" + program + "\n"));
        QVERIFY(mimeapps(base + "/config/mimeapps.list", "othermail.desktop;"));
    } else if (setting == QLatin1String("mimeapps")) {
        QVERIFY(mimeapps(base + "/config/mimeapps.list", id + ';'));
    } else if (setting == QLatin1String("desktop-mimeapps")) {
        QVERIFY(mimeapps(base + "/config/gnome-mimeapps.list", id + ';'));
        // A decoy: if the plain list were read before GNOME's own, othermail would be found
        // instead of evolution.
        QVERIFY(mimeapps(base + "/config/mimeapps.list", "othermail.desktop;"));
    } else if (setting == QLatin1String("terminal")) {
        QVERIFY(mimeapps(base + "/config/mimeapps.list", "mutt.desktop;"));
    } else if (setting == QLatin1String("missing first")) {
        QVERIFY(mimeapps(base + "/config/mimeapps.list", "gone.desktop;" + id + ';'));
    }
    const std::optional<MailClient> client = DesktopMailClient(places);
    // The row ends here, since Fixtures[-1] must not be read below. On failure the message shows
    // the program that was found.
    if (found < 0) {
        QVERIFY2(!client, client ? client->program.constData() : "");
        return;
    }
    QVERIFY(client);
    QCOMPARE(client->program, QByteArray(Fixtures[found].program));
    QCOMPARE(int(client->kind), int(Fixtures[found].kind));
    QVERIFY(!client->name.isEmpty());
}

void TestMailHandler::composeCommand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QList<QByteArray>>("command");
    // The same file as a path and as a URI, because the programs differ in which form they are
    // given.
    const QByteArray copy = "/run/user/1000/velmoran-notice-abcdef/velmoran.app";
    const QByteArray uri = "file:///run/user/1000/velmoran-notice-abcdef/velmoran.app";
    // The encoded form of the draft in composeCommand: "@" becomes %40, the comma %2C, the
    // apostrophe %27, the backslash %5C, and the last character's three UTF-8 bytes %E2%81%A8.
    const QByteArray mailto = "mailto:a%40b.example?subject=VSR%20Application&body=It%2C%20"
                              "is%20it%27s%20C%3A%5Cx%20%E2%81%A8";
    const QByteArray body = "It, is it's C:\\x \xe2\x81\xa8";
    // The fields are set in single quotes, so a plain apostrophe in the body would end it early; a
    // typographic one (e2 80 99) is expected in its place.
    QTest::newRow("Thunderbird")
        << int(MailClientKind::Thunderbird) << copy
        << QList<QByteArray>{
               "thunderbird", "-compose",
               "to='a@b.example',subject='VSR Application',body='It, is it\xe2\x80\x99s "
               "C:\\x \xe2\x81\xa8',attachment='" +
                   uri + "'"};
    QTest::newRow("Evolution") << int(MailClientKind::Evolution) << copy
                               << QList<QByteArray>{"evolution", mailto + "&attach=" +
                                                                     QUrl::toPercentEncoding(uri)};
    QTest::newRow("Claws Mail") << int(MailClientKind::ClawsMail) << copy
                                << QList<QByteArray>{"claws-mail", "--compose", mailto, "--attach",
                                                     copy};
    QTest::newRow("Sylpheed") << int(MailClientKind::Sylpheed) << copy
                              << QList<QByteArray>{"sylpheed", "--compose", mailto, "--attach",
                                                   copy};
    // Body and subject are arguments of their own here, so they stay unencoded; the recipient
    // comes last.
    QTest::newRow("KMail") << int(MailClientKind::KMail) << copy
                           << QList<QByteArray>{"kmail",  "--subject",  "VSR Application",
                                                "--body", body,         "--attach",
                                                uri,      "a@b.example"};
    // The draft does carry a file in this row and the next two, yet the command must not mention
    // it.
    QTest::newRow("a browser: no attachment")
        << int(MailClientKind::WebBrowser) << copy << QList<QByteArray>{"firefox", mailto};
    QTest::newRow("a program that cannot attach")
        << int(MailClientKind::NoAttach) << copy << QList<QByteArray>{"geary", mailto};
    QTest::newRow("an unknown program")
        << int(MailClientKind::Unknown) << copy << QList<QByteArray>{"othermail", mailto};
    // Without a file the --attach option has to go as well, or it would be left without its value.
    QTest::newRow("Claws Mail without the file")
        << int(MailClientKind::ClawsMail) << QByteArray()
        << QList<QByteArray>{"claws-mail", "--compose", mailto};
}

void TestMailHandler::composeCommand()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, attachment);
    QFETCH(QList<QByteArray>, command);
    // The program is taken from the expected command, so the comparison also shows that it is
    // passed on unchanged as the first argument.
    const MailClient client{MailClientKind(kind), QString(), command.value(0)};
    const MailDraft draft{QStringLiteral("a@b.example"), QStringLiteral("VSR Application"),
                          QString::fromUtf8("It, is it's C:\\x \xe2\x81\xa8"), attachment};
    QCOMPARE(ComposeCommand(client, draft), command);
    // Exactly one way to the file: never a second attachment.
    int attachments = 0;
    // The folder "velmoran-notice-abcdef" does not match, so one mention of the file counts once.
    // Percent-encoding leaves the name as it is, so Evolution's form is counted too.
    for (const QByteArray& argument : ComposeCommand(client, draft))
        attachments += argument.count("velmoran.app");
    // Ties AttachesByCommandLine to what ComposeCommand does: Claws Mail gives 1 with a file and 0
    // without, a browser 0 either way.
    QCOMPARE(attachments, AttachesByCommandLine(client.kind) && !attachment.isEmpty() ? 1 : 0);
}

// Uses a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestMailHandler)
#include "tst_mail_handler.moc"
