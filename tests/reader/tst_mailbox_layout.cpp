// Where the messages of a mail file lie (LayOut) and where a Maildir's
// message went when a mail program moved it during the run: called
// directly, each case a named row.
#include <QtTest>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

#include "input_files.h"
#include "mailbox_layout.h"

namespace {

// The returned reader keeps a reference to the bytes, not a copy, so the array must outlive it;
// Messages meets this by using it within a single LayOut call.
ReadAt Over(const QByteArray& bytes)
{
    return [&bytes](qint64 offset, char* buffer, qsizetype size) {
        // An offset at or past the end reads as 0 bytes. This also keeps the subtraction below
        // from going negative and reaching memcpy as a huge size.
        if (offset >= bytes.size())
            return qsizetype(0);
        // A read across the end is cut short: 10 bytes asked for at offset 60 of 66 give 6.
        const qsizetype n = std::min<qsizetype>(size, bytes.size() - qsizetype(offset));
        std::memcpy(buffer, bytes.constData() + offset, size_t(n));
        return n;
    };
}

// The messages' bytes, one after another, "|" between them.
QByteArray Messages(const QByteArray& bytes, ContentKind kind)
{
    // LayOut only gives offsets, so the texts are cut out of the same bytes here. A range's end is
    // exclusive, hence the length is end minus start.
    const MailboxLayout layout = LayOut(Over(bytes), kind);
    QByteArrayList messages;
    for (const MessageRange& range : layout.messages)
        messages << bytes.mid(range.start, range.end - range.start);
    return messages.join('|');
}

// Ends with its body's newline and no empty line. Rows that need an empty line before the next
// message add "\n" themselves, which shows whether that byte is counted as part of the message.
const QByteArray A = "From: a@example.org\nDate: Mon, 14 Dec 2026 21:33:41 +0000\n\nbody a\n";
const QByteArray B = "From: b@example.org\nDate: Mon, 14 Dec 2026 21:33:42 +0000\n\nbody b\n";
const QByteArray Separator = "From a@example.org Mon Dec 14 21:33:41 2026\n";

// Returns void because QVERIFY leaves the function with a plain return. The QFile closes on going
// out of scope, so the bytes are written out before the caller looks at the directory.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test pairs the slots by name: it runs separator_data() to fill the table, then separator()
// once for each row, and likewise for the others. Renaming a slot means renaming its _data
// partner.
class TestMailboxLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void separator_data();
    void separator();
    void layout_data();
    void layout();
    void unescaped();
    void movedMaildirMessage_data();
    void movedMaildirMessage();
};

void TestMailboxLayout::separator_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("separator");
    QTest::newRow("mutt") << QByteArray("From anna@example.org Mon Dec 14 21:33:41 2026") << true;
    QTest::newRow("two spaces before a day")
        << QByteArray("From a@b  Tue Dec  1 09:03:41 2026") << true;
    QTest::newRow("Thunderbird") << QByteArray("From - Mon Dec 14 21:33:41 2026") << true;
    QTest::newRow("zone before the year")
        << QByteArray("From MAILER-DAEMON Mon Dec 14 21:33:41 +0000 2026") << true;
    QTest::newRow("no seconds") << QByteArray("From a@b Mon Dec 14 21:33 2026") << true;
    QTest::newRow("a body line") << QByteArray("From the party at Revision we came.") << false;
    QTest::newRow("no year") << QByteArray("From a@b Mon Dec 14 21:33:41") << false;
    QTest::newRow("no time") << QByteArray("From a@b Mon Dec 14 2026") << false;
    // Differs from an accepted line only by the colon, so the date at the end must not be enough.
    QTest::newRow("the header field") << QByteArray("From: a@b Mon Dec 14 21:33:41 2026") << false;
}

void TestMailboxLayout::separator()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, separator);
    QCOMPARE(LooksLikeSeparator(line), separator);
}

void TestMailboxLayout::layout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("messages");
    const int mbox = int(ContentKind::Mbox);
    QTest::newRow("mbox: the empty line before a separator is the mailbox's")
        << Separator + A + "\n" + Separator + B + "\n"
        << mbox << A + "|" + B;
    // The line follows an empty line but has no date, so it stays in the first message; only the
    // empty line right before the real separator is dropped.
    QTest::newRow("mbox: a body's From line after an empty line")
        << Separator + A + "\nFrom the party we came.\n\n" + Separator + B << mbox
        << A + "\nFrom the party we came.\n|" + B;
    // Here the line itself would pass as a separator and follows an empty line; what keeps it in
    // the body is that "and more" is no header field.
    QTest::newRow("mbox: a separator-like body line with no header field after it")
        << Separator + A + "\n" + Separator + "and more\n"
        << mbox << A + "\n" + Separator + "and more\n";
    QTest::newRow("mbox: a separator-like line not after an empty line")
        << Separator + A + Separator + B << mbox << A + Separator + B;
    // This body holds an empty line, a separator and a header field, all that a split needs. Only
    // its length, 3 + 44 + 13 = 60 bytes, tells that the message goes on.
    const QByteArray body = "x\n\n" + Separator + "From: c@d\n\ny\n";
    const QByteArray counted =
        "Content-Length: " + QByteArray::number(body.size()) + "\nFrom: c@d\n\n" + body;
    QTest::newRow("mboxcl2: Content-Length past a separator in the body")
        << Separator + counted + "\n" + Separator + B << mbox << counted + "|" + B;
    // Three bytes into the body is the middle of "body a", where no separator follows, so the end
    // must come from the separators instead.
    QTest::newRow("mbox: a Content-Length that lies is not followed")
        << Separator + "Content-Length: 3\n" + A + "\n" + Separator + B << mbox
        << "Content-Length: 3\n" + A + "|" + B;
    QTest::newRow("MMDF") << "\x01\x01\x01\x01\n" + A + "\x01\x01\x01\x01\n\x01\x01\x01\x01\n" + B +
                                 "\x01\x01\x01\x01\n"
                          << int(ContentKind::Mmdf) << A + "|" + B;
    // The first line is the message's length in bytes, 66 for A; the XML after those bytes belongs
    // to no message.
    QTest::newRow("emlx") << QByteArray::number(A.size()) + "\n" + A + "<?xml version=\"1.0\"?>\n"
                          << int(ContentKind::Emlx) << A;
    const QByteArray trace = "Received: from x by y; Mon, 14 Dec 2026 21:40:00 +0000\n";
    QTest::newRow("one message") << trace + A << int(ContentKind::Message) << trace + A;
    QTest::newRow("messages joined after an empty line")
        << trace + A + "\n" + trace + B << int(ContentKind::Message) << trace + A + "|" + trace + B;
    QTest::newRow("messages joined with no empty line")
        << trace + A + trace + B << int(ContentKind::Message) << trace + A + "|" + trace + B;
    // The attached message starts with a Received line after an empty line, just like the joined
    // messages above, but lies inside a multipart boundary.
    const QByteArray attached = "Content-Type: multipart/mixed; boundary=b\n\n--b\n"
                                "Content-Type: message/rfc822\n\n" +
                                trace + A + "--b--\n";
    // Keeps A's header lines with their last newline but not the empty line, so that the
    // Content-Type of the attached part still falls in the header.
    QTest::newRow("a message attached is no message of the file's own")
        << trace + A.first(A.indexOf("\n\n") + 1) + attached << int(ContentKind::Message)
        << trace + A.first(A.indexOf("\n\n") + 1) + attached;
    // The Received line comes after another field with no body in between, so it must not start a
    // second message.
    QTest::newRow("a header field of the message itself")
        << "From: a\n" + trace + "Date: x\n\nbody\n"
        << int(ContentKind::Message) << "From: a\n" + trace + "Date: x\n\nbody\n";
}

void TestMailboxLayout::layout()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    QFETCH(QByteArray, messages);
    QCOMPARE(Messages(file, ContentKind(kind)), messages);
    // The CRLF pass below would make the written lengths wrong: A has four line ends and would
    // grow from 66 to 70 bytes while its first line still said 66.
    if (file.contains("Content-Length") || ContentKind(kind) == ContentKind::Emlx)
        return; // lengths in bytes
    // The same file with CRLF line ends must split at the same places. The copies are needed
    // because replace() changes the array it is called on.
    QCOMPARE(Messages(QByteArray(file).replace("\n", "\r\n"), ContentKind(kind)),
             QByteArray(messages).replace("\n", "\r\n"));
}

void TestMailboxLayout::unescaped()
{
    // One ">" goes from a line where the run of ">" is followed directly by "From ", so ">>From b"
    // keeps one. A space after the ">" or a longer word such as "Fromage" leaves the line alone.
    QCOMPARE(Unescaped(">From a\n>>From b\n> From c\nFrom d\n>Fromage\n"),
             QByteArray("From a\n>From b\n> From c\nFrom d\n>Fromage\n"));
}

void TestMailboxLayout::movedMaildirMessage_data()
{
    QTest::addColumn<QString>("listed"); // where the run found it
    QTest::addColumn<QString>("now");    // where the mail program put it since
    QTest::addColumn<QString>("found");
    QTest::newRow("from new/ to cur/") << "new/1.M1.host"
                                       << "cur/1.M1.host:2,S"
                                       << "cur/1.M1.host:2,S";
    QTest::newRow("flags changed in cur/") << "cur/1.M1.host:2,"
                                           << "cur/1.M1.host:2,RS"
                                           << "cur/1.M1.host:2,RS";
    // An empty "now" makes the test remove the file, and an empty "found" expects an empty path
    // back.
    QTest::newRow("deleted") << "new/1.M1.host"
                             << ""
                             << "";
    // "1.M1" is the beginning of "1.M10", so comparing names by a bare prefix would take the wrong
    // message.
    QTest::newRow("another message") << "new/1.M1.host"
                                     << "cur/1.M10.host:2,S"
                                     << "";
}

void TestMailboxLayout::movedMaildirMessage()
{
    QFETCH(QString, listed);
    QFETCH(QString, now);
    QFETCH(QString, found);
    QTemporaryDir dir;
    // The three subdirectories give the temporary directory the form of a Maildir.
    for (const char* sub : {"/cur", "/new", "/tmp"})
        QVERIFY(QDir().mkpath(dir.path() + sub));
    const QString root = dir.path() + u'/';
    Put(root + listed, "From: a@b\n\nx\n");
    // A second message that stays in cur/ throughout, so a search that takes whatever file is
    // there fails the row "deleted".
    Put(root + "cur/2.M2.host:2,S", "From: a@b\n\nx\n");
    // Makes sure the old path is spelled as FilesOf lists it, since that is the form handed to
    // MovedMaildirMessage below.
    const ArgumentFiles before = FilesOf(dir.path().toStdString());
    QVERIFY(std::find(before.paths.begin(), before.paths.end(), (root + listed).toStdString()) !=
            before.paths.end());
    if (now.isEmpty())
        QVERIFY(QFile::remove(root + listed));
    else
        QVERIFY(QFile::rename(root + listed, root + now));
    // Asked with the old path, at which no file exists any more; the answer is a full path under
    // the same root.
    QCOMPARE(QString::fromStdString(MovedMaildirMessage((root + listed).toStdString())),
             found.isEmpty() ? QString() : root + found);
}

QTEST_APPLESS_MAIN(TestMailboxLayout)
#include "tst_mailbox_layout.moc"
