// The server's address as the command line gives it, and the password
// ~/.netrc gives for it: called directly, each case a named row.
#include <QtTest>

#include "imap_address.h"
#include "imap_password.h"

class TestImapAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsed_data();
    void parsed();
    void netrc_data();
    void netrc();
};

void TestImapAddress::parsed_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("parts"); // tls user host port folder, or the problem's start
    QTest::newRow("imaps") << "imaps://group@mail.example.org/Applications"
                           << "1 group mail.example.org 993 Applications";
    QTest::newRow("a port") << "imaps://group@localhost:10993/Applications"
                            << "1 group localhost 10993 Applications";
    QTest::newRow("imap with STARTTLS") << "imap://group@mail.example.org/INBOX"
                                        << "0 group mail.example.org 143 INBOX";
    QTest::newRow("no folder: INBOX") << "imaps://group@mail.example.org"
                                      << "1 group mail.example.org 993 INBOX";
    QTest::newRow("a user with @, encoded") << "imaps://group%40example.org@mail.example.org/A"
                                            << "1 group@example.org mail.example.org 993 A";
    QTest::newRow("a folder with a space") << "imaps://g@h/Old%20Applications"
                                           << "1 g h 993 Old Applications";
    QTest::newRow("a subfolder") << "imaps://g@h/Applications/2026"
                                 << "1 g h 993 Applications/2026";
    QTest::newRow("no user") << "imaps://mail.example.org/INBOX"
                             << "no user";
    QTest::newRow("a password") << "imaps://group:secret@mail.example.org/INBOX"
                                << "a password in the address is never taken";
    QTest::newRow("a bad port") << "imaps://g@h:99999/INBOX"
                                << "not a port";
    QTest::newRow("a control in the folder") << "imaps://g@h/A%0AB"
                                             << "not an address";
}

void TestImapAddress::parsed()
{
    QFETCH(QString, url);
    QFETCH(QString, parts);
    std::string problem;
    const ImapAddress address = ParseImapUrl(url.toStdString(), problem);
    QVERIFY(IsImapUrl(url.toStdString()));
    if (!problem.empty()) {
        QVERIFY2(QString::fromStdString(problem).startsWith(parts), problem.c_str());
        return;
    }
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(int(address.implicitTls))
                 .arg(QString::fromStdString(address.user), QString::fromStdString(address.host))
                 .arg(address.port)
                 .arg(QString::fromStdString(address.folder)),
             parts);
}

void TestImapAddress::netrc_data()
{
    QTest::addColumn<QString>("netrc");
    QTest::addColumn<QString>("password");
    QTest::newRow("one line") << "machine mail.example.org login group password s3cret"
                              << "s3cret";
    QTest::newRow("lines") << "machine mail.example.org\n  login group\n  password s3cret\n"
                           << "s3cret";
    QTest::newRow("another user first") << "machine mail.example.org login anna password a\n"
                                           "machine mail.example.org login group password g\n"
                                        << "g";
    QTest::newRow("another host") << "machine other.example.org login group password x"
                                  << "";
    QTest::newRow("default") << "machine other login group password x\ndefault login group "
                                "password d"
                             << "d";
    QTest::newRow("a macro passed over")
        << "macdef init\ncd /\nmachine x\n\nmachine mail.example.org login group password m"
        << "m";
    QTest::newRow("no password") << "machine mail.example.org login group"
                                 << "";
}

void TestImapAddress::netrc()
{
    QFETCH(QString, netrc);
    QFETCH(QString, password);
    QCOMPARE(
        QString::fromStdString(NetrcPassword(netrc.toStdString(), "mail.example.org", "group")),
        password);
}

QTEST_APPLESS_MAIN(TestImapAddress)
#include "tst_imap_address.moc"
