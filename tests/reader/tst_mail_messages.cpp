// Mail read where it is read: ReadMessages on messages built here, part by
// part (forwarded mail, the first sender, the nesting bound, the parts'
// order), KindOfContent on the first bytes of a file, and an application
// pasted among a mail's lines.
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app_file_format.h"
#include "app_file_reading.h"
#include "mail_messages.h"
#include "mailbox_layout.h"
#include "pasted_text.h"

namespace {

QString Text(QStringView text)
{
    return text.toString();
}

QByteArray AppFile(const QString& nickname)
{
    AnswerList answers;
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        answers[question] = QStringLiteral("answer %1").arg(question);
    answers[1] = nickname;
    answers[4] = nickname.toLower() + QStringLiteral("@example.org");
    return AppFileBytes(answers, {QStringLiteral("free")}, QStringLiteral("apply@example.org"));
}

// A MIME entity: its header fields, an empty line, its content.
QByteArray Entity(const QByteArray& fields, const QByteArray& content)
{
    return fields + "\r\n" + content;
}

QByteArray Base64Lines(const QByteArray& bytes)
{
    QByteArray lines;
    const QByteArray base64 = bytes.toBase64();
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    return lines;
}

QByteArray Attached(const QByteArray& bytes, const QByteArray& name)
{
    return Entity("Content-Type: text/plain; charset=windows-1252\r\n"
                  "Content-Disposition: attachment; filename=\"" +
                      name +
                      "\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n",
                  Base64Lines(bytes));
}

QByteArray PlainPart(const QByteArray& text)
{
    return Entity("Content-Type: text/plain; charset=us-ascii\r\n", text + "\r\n");
}

QByteArray Multipart(const QList<QByteArray>& parts, const QByteArray& boundary)
{
    QByteArray content = "This is a multi-part message in MIME format.\r\n";
    for (const QByteArray& part : parts)
        content += "--" + boundary + "\r\n" + part + "\r\n";
    content += "--" + boundary + "--\r\n";
    return Entity("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n", content);
}

QByteArray Message(const QByteArray& from, const QByteArray& body,
                   const QByteArray& subject = "VSR Application")
{
    return "From: " + from +
           "\r\n"
           "To: apply@example.org\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "Date: Sat, 19 Dec 2026 12:00:00 +0100\r\n"
           "Message-ID: <" +
           subject.toLower().replace(' ', '-') +
           "@example.org>\r\n"
           "MIME-Version: 1.0\r\n" +
           body;
}

QByteArray Forwarded(const QByteArray& message)
{
    return Entity("Content-Type: message/rfc822\r\n", message);
}

// Forwarded as an internationalized message may be: in a transfer encoding.
QByteArray ForwardedGlobal(const QByteArray& message)
{
    return Entity("Content-Type: message/global\r\nContent-Transfer-Encoding: base64\r\n",
                  Base64Lines(message));
}

// `depth` multiparts, each the only part of the one around it, the
// application in the innermost.
QByteArray Nested(int depth, const QByteArray& innermost)
{
    QByteArray entity = innermost;
    for (int level = depth; level >= 1; --level)
        entity = Multipart({entity}, "level-" + QByteArray::number(level));
    return entity;
}

std::vector<MailMessage> Read(const QByteArray& bytes, ContentKind kind = ContentKind::Message)
{
    std::vector<MailMessage> messages;
    const MessagesRead read =
        ReadMessages(bytes, kind, [&messages, kind](MailMessage&& message, int number) {
            // A file that is one message gives it no number.
            QCOMPARE(number, kind == ContentKind::Message ? 0 : int(messages.size()) + 1);
            messages.push_back(std::move(message));
        });
    if (!read.problem.empty())
        qWarning("stopped: %s", read.problem.c_str());
    return messages;
}

QStringList Nicknames(const MailMessage& message)
{
    QStringList nicknames;
    for (const MailPart& part : message.parts) {
        const AppFileReading reading = ReadAppFile(part.bytes);
        nicknames << (reading.application ? reading.application->answers.at(0)
                                          : QStringLiteral("unreadable"));
    }
    return nicknames;
}

QList<int> Numbers(const MailMessage& message)
{
    QList<int> numbers;
    for (const MailPart& part : message.parts)
        numbers << part.number;
    return numbers;
}

const QString DeepNote = QStringLiteral("parts nested more than 64 deep were not searched");

} // namespace

class TestMailMessages : public QObject {
    Q_OBJECT
private slots:
    void parts_data();
    void parts();
    void firstSender_data();
    void firstSender();
    void mboxMessages();
    void attachmentBytes_data();
    void attachmentBytes();
    void stoppedInAMailbox();
    void largeAttachmentSpooled();
    void lengthsPastTheEnd_data();
    void lengthsPastTheEnd();
    void kindOfContent_data();
    void kindOfContent();
    void pasted_data();
    void pasted();
};

// Which applications a message holds, in the message's order, each with its
// number among the message's leaf parts, and what of it was not searched.
void TestMailMessages::parts_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("nicknames");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("notes");
    const QByteArray ann = Attached(AppFile(QStringLiteral("Ann")), "ann.app");
    const QByteArray bo = Attached(AppFile(QStringLiteral("Bo")), "bo.app");
    const QByteArray cy = Attached(AppFile(QStringLiteral("Cy")), "cy.app");
    const QByteArray hello = PlainPart("Hello, my application is attached.");

    QTest::newRow("one attached") << Message("ann@example.org", Multipart({hello, ann}, "b"))
                                  << QStringList{"Ann"} << QList<int>{2} << QStringList{};
    QTest::newRow("the body itself")
        << Message("ann@example.org", Entity("Content-Type: text/plain; charset=windows-1252\r\n",
                                             AppFile(QStringLiteral("Ann"))))
        << QStringList{"Ann"} << QList<int>{1} << QStringList{};
    QTest::newRow("parts in order, one nested between")
        << Message("ann@example.org",
                   Multipart({hello, ann, Multipart({bo, hello}, "inner"), cy}, "outer"))
        << QStringList{"Ann", "Bo", "Cy"} << QList<int>{2, 3, 5} << QStringList{};
    QTest::newRow("forwarded as an attachment")
        << Message("member@example.org",
                   Multipart({PlainPart("Forwarding Bo's mail."),
                              Forwarded(Message("bo@example.org", Multipart({hello, bo}, "in"),
                                                "Fwd: VSR Application"))},
                             "out"))
        << QStringList{"Bo"} << QList<int>{3} << QStringList{};
    QTest::newRow("forwarded as the whole body")
        << Message("member@example.org", Forwarded(Message("bo@example.org", bo)))
        << QStringList{"Bo"} << QList<int>{1} << QStringList{};
    QTest::newRow("forwarded twice, beside one of its own")
        << Message("member@example.org",
                   Multipart(
                       {ann, Forwarded(Message("x@example.org",
                                               Forwarded(Message("bo@example.org",
                                                                 Multipart({hello, bo}, "in")))))},
                       "out"))
        << QStringList{"Ann", "Bo"} << QList<int>{1, 3} << QStringList{};
    QTest::newRow("nested 63 deep") << Message("ann@example.org", Nested(63, ann))
                                    << QStringList{"Ann"} << QList<int>{1} << QStringList{};
    QTest::newRow("nested 64 deep, the bound")
        << Message("ann@example.org", Nested(64, ann)) << QStringList{"Ann"} << QList<int>{1}
        << QStringList{};
    QTest::newRow("nested 65 deep, past the bound")
        << Message("ann@example.org", Nested(65, ann)) << QStringList{} << QList<int>{}
        << QStringList{DeepNote};
    QTest::newRow("past the bound beside one within it")
        << Message("ann@example.org", Multipart({bo, Nested(64, ann)}, "top")) << QStringList{"Bo"}
        << QList<int>{1} << QStringList{DeepNote};
    QTest::newRow("a forwarded mail counts as a level")
        << Message("ann@example.org", Nested(64, Forwarded(Message("ann@example.org", ann))))
        << QStringList{} << QList<int>{} << QStringList{DeepNote};
    QTest::newRow("a forwarded mail within the bound")
        << Message("ann@example.org", Nested(63, Forwarded(Message("ann@example.org", ann))))
        << QStringList{"Ann"} << QList<int>{1} << QStringList{};
    // A field over 64 KiB is cut in a forwarded message's head as in the
    // message's own (Message() makes the Message-ID of the Subject).
    const QByteArray longSubject = QByteArray("a ").repeated(40000);
    const QString longNote =
        QStringLiteral("header field Subject, Message-ID over 64 KiB as sent: cut there");
    QTest::newRow("forwarded, its Subject over 64 KiB")
        << Message("member@example.org",
                   Multipart({hello,
                              Forwarded(Message("bo@example.org", Multipart({hello, bo}, "in"),
                                                longSubject)),
                              cy},
                             "out"))
        << QStringList{"Bo", "Cy"} << QList<int>{3, 4}
        << QStringList{QStringLiteral("forwarded message 1: ") + longNote};
    QTest::newRow("forwarded twice, the inner one's Subject over 64 KiB")
        << Message(
               "member@example.org",
               Forwarded(Message(
                   "x@example.org",
                   Multipart({ann, Forwarded(Message("bo@example.org", bo, longSubject))}, "out"))))
        << QStringList{"Ann", "Bo"} << QList<int>{1, 2}
        << QStringList{QStringLiteral("forwarded message 2: ") + longNote};
    QTest::newRow("forwarded in base64 as message/global, its Subject over 64 KiB")
        << Message("member@example.org",
                   Multipart({hello, ForwardedGlobal(Message("bo@example.org", bo, longSubject))},
                             "out"))
        << QStringList{"Bo"} << QList<int>{2}
        << QStringList{QStringLiteral("forwarded message 1: ") + longNote};
    QTest::newRow("the message's head and a forwarded one's over 64 KiB, LF line ends")
        << Message("member@example.org",
                   Multipart({hello, Forwarded(Message("bo@example.org",
                                                       Multipart({hello, bo}, "in"), longSubject))},
                             "out"),
                   longSubject)
               .replace("\r\n", "\n")
        << QStringList{"Bo"} << QList<int>{3}
        << QStringList{longNote, QStringLiteral("forwarded message 1: ") + longNote};
    // A part's own head is bounded the same: a field over 64 KiB cut, the
    // part named by its number among the leaves (a multipart has none).
    const auto described = [&longSubject](const QByteArray& entity) {
        return "Content-Description: " + longSubject + "\r\n" + entity;
    };
    const auto partNote = [](const QString& part, const QString& field) {
        return part + QStringLiteral(": header field %1 over 64 KiB as sent: cut there").arg(field);
    };
    QTest::newRow("an attachment's Content-Description over 64 KiB")
        << Message("ann@example.org", Multipart({hello, described(ann), cy}, "b"))
        << QStringList{"Ann", "Cy"} << QList<int>{2, 3}
        << QStringList{partNote(QStringLiteral("part 2"), QStringLiteral("Content-Description"))};
    QByteArray continued = "filename*0*=utf-8''ann";
    for (int i = 1; i < 8000; ++i)
        continued += ";\r\n filename*" + QByteArray::number(i) + "*=%61";
    QTest::newRow("its file name continued past 64 KiB (RFC 2231)")
        << Message("ann@example.org",
                   Multipart({hello, Entity("Content-Type: text/plain\r\n"
                                            "Content-Disposition: attachment; " +
                                                continued +
                                                "\r\n"
                                                "Content-Transfer-Encoding: base64\r\n",
                                            Base64Lines(AppFile(QStringLiteral("Ann"))))},
                             "b"))
        << QStringList{"Ann"} << QList<int>{2}
        << QStringList{partNote(QStringLiteral("part 2"), QStringLiteral("Content-Disposition"))};
    QTest::newRow("a multipart's Content-Description over 64 KiB, LF line ends")
        << Message("ann@example.org",
                   Multipart({hello, described(Multipart({hello, bo}, "in")), cy}, "out"))
               .replace("\r\n", "\n")
        << QStringList{"Bo", "Cy"} << QList<int>{3, 4}
        << QStringList{partNote(QStringLiteral("a multipart's head"),
                                QStringLiteral("Content-Description"))};
    QTest::newRow("a part's Content-Description over 64 KiB in a forwarded message")
        << Message("member@example.org",
                   Multipart({hello,
                              Forwarded(Message("bo@example.org",
                                                Multipart({hello, described(bo)}, "in"))),
                              cy},
                             "out"))
        << QStringList{"Bo", "Cy"} << QList<int>{3, 4}
        << QStringList{partNote(QStringLiteral("part 3"), QStringLiteral("Content-Description"))};
    QTest::newRow("a forwarded part's own Content-Description over 64 KiB")
        << Message("member@example.org",
                   Multipart({hello, described(Forwarded(Message("bo@example.org", bo)))}, "out"))
        << QStringList{"Bo"} << QList<int>{2}
        << QStringList{partNote(QStringLiteral("the part of forwarded message 1"),
                                QStringLiteral("Content-Description"))};
    // Nothing is cut of a part's content: not a long line after its head's
    // empty line, nor one after a line that only starts like a boundary's.
    QTest::newRow("a part's content with long lines like fields")
        << Message("ann@example.org",
                   Multipart({ann,
                              Entity("Content-Type: text/plain\r\n",
                                     "Subject: " + longSubject +
                                         "\r\n--bx\r\nSubject: " + longSubject + "\r\n"),
                              bo},
                             "b"))
        << QStringList{"Ann", "Bo"} << QList<int>{1, 3} << QStringList{};
    QTest::newRow("no application") << Message("ann@example.org", Multipart({hello, hello}, "b"))
                                    << QStringList{} << QList<int>{} << QStringList{};
}

void TestMailMessages::parts()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, nicknames);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, notes);
    const std::vector<MailMessage> messages = Read(message);
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(Nicknames(messages.front()), nicknames);
    QCOMPARE(Numbers(messages.front()), numbers);
    QCOMPARE(messages.front().notes, notes);
}

// The sender is the first address of From:, in whatever form it is given.
void TestMailMessages::firstSender_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QString>("sender");
    QTest::newRow("one") << QByteArray("ann@example.org") << Text(u"ann@example.org");
    QTest::newRow("one with a name")
        << QByteArray("Ann Example <ann@example.org>") << Text(u"ann@example.org");
    QTest::newRow("two") << QByteArray("ann@example.org, bo@example.org")
                         << Text(u"ann@example.org");
    QTest::newRow("two with names")
        << QByteArray("\"Example, Ann\" <ann@example.org>, Bo <bo@example.org>")
        << Text(u"ann@example.org");
    QTest::newRow("a group first, then a mailbox")
        << QByteArray("Team: ann@example.org, bo@example.org;, cy@example.org")
        << Text(u"cy@example.org");
}

void TestMailMessages::firstSender()
{
    QFETCH(QByteArray, from);
    QFETCH(QString, sender);
    const std::vector<MailMessage> messages =
        Read(Message(from, Attached(AppFile(QStringLiteral("Ann")), "ann.app")));
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages.front().from, sender);
    QCOMPARE(messages.front().subject, Text(u"VSR Application"));
    QCOMPARE(messages.front().messageId, Text(u"vsr-application@example.org"));
    QCOMPARE(messages.front().date, Text(u"2026-12-19T12:00:00+01:00"));
}

// An mbox: each message in turn, from 1, a forwarded one searched in each.
void TestMailMessages::mboxMessages()
{
    const QByteArray ann = Attached(AppFile(QStringLiteral("Ann")), "ann.app");
    const QByteArray bo = Attached(AppFile(QStringLiteral("Bo")), "bo.app");
    const QByteArray mbox = "From ann@example.org Sat Dec 19 12:00:00 2026\r\n" +
                            Message("ann@example.org", ann) +
                            "\r\nFrom member@example.org Sat Dec 19 13:00:00 2026\r\n" +
                            Message("member@example.org", Forwarded(Message("bo@example.org", bo)),
                                    "Fwd: VSR Application") +
                            "\r\n";
    QCOMPARE(KindOfContent(mbox), ContentKind::Mbox);
    const std::vector<MailMessage> messages = Read(mbox, ContentKind::Mbox);
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(Nicknames(messages.at(0)), QStringList{"Ann"});
    QCOMPARE(Nicknames(messages.at(1)), QStringList{"Bo"});
    QCOMPARE(messages.at(1).from, Text(u"member@example.org"));
}

// An mbox of `count` messages from Ann 1, Ann 2 ..., each an application
// and a samples ZIP of its own bytes beside it.
QByteArray MboxWithSamples(int count)
{
    QByteArray mbox;
    for (int i = 1; i <= count; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray zip = Entity("Content-Type: application/zip\r\n"
                                      "Content-Disposition: attachment; filename=\"samples-" +
                                          number +
                                          ".zip\"\r\n"
                                          "Content-Transfer-Encoding: base64\r\n",
                                      Base64Lines(QByteArray(1000 + i, char('A' + i % 26))));
        mbox +=
            "From ann@example.org Sat Dec 19 12:00:00 2026\r\n" +
            Message("ann" + number + "@example.org",
                    Multipart({Attached(AppFile(QStringLiteral("Ann %1").arg(i)), "ann.app"), zip},
                              "b-" + number)) +
            "\r\n";
    }
    return mbox;
}

// The attachments of a mailbox's messages, read on GMime's thread and
// handed over: their bytes when they are to be saved, else only counted.
void TestMailMessages::attachmentBytes_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("kept, to be saved") << true;
    QTest::newRow("only counted") << false;
}

void TestMailMessages::attachmentBytes()
{
    QFETCH(bool, kept);
    constexpr int Count = 12;
    int seen = 0;
    const MessagesRead read = ReadMessages(
        MboxWithSamples(Count), ContentKind::Mbox,
        [&](MailMessage&& message, int number) {
            ++seen;
            QCOMPARE(number, seen);
            QCOMPARE(Nicknames(message), QStringList{QStringLiteral("Ann %1").arg(number)});
            QCOMPARE(message.attachments.size(), std::size_t(1));
            const Attachment& zip = message.attachments.front();
            const QByteArray sent(1000 + number, char('A' + number % 26));
            QCOMPARE(zip.name, QStringLiteral("samples-%1.zip").arg(number));
            QCOMPARE(zip.size, sent.size());
            QCOMPARE(zip.bytes, kept ? sent : QByteArray());
            QVERIFY(zip.problem.empty());
        },
        kept);
    QVERIFY2(read.problem.empty(), read.problem.c_str());
    QCOMPARE(seen, Count);
}

// An attachment sent larger than the bytes handed over in memory comes in
// a file of no name, whole, read from its start; a small one beside it in
// memory.
void TestMailMessages::largeAttachmentSpooled()
{
    QByteArray large(qsizetype(InMemoryAttachment + 4096), Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) % 251);
    const QByteArray zip = Entity("Content-Type: application/zip\r\n"
                                  "Content-Disposition: attachment; filename=\"large.zip\"\r\n"
                                  "Content-Transfer-Encoding: base64\r\n",
                                  Base64Lines(large));
    const QByteArray small = Entity("Content-Type: application/zip\r\n"
                                    "Content-Disposition: attachment; filename=\"small.zip\"\r\n"
                                    "Content-Transfer-Encoding: base64\r\n",
                                    Base64Lines("small"));
    QByteArray mbox;
    for (const char* who : {"ann", "bo"})
        mbox +=
            QByteArray("From ") + who + "@example.org Sat Dec 19 12:00:00 2026\r\n" +
            Message(QByteArray(who) + "@example.org",
                    Multipart({Attached(AppFile(QString::fromLatin1(who)), "a.app"), zip, small},
                              "b")) +
            "\r\n";
    int seen = 0;
    const MessagesRead read = ReadMessages(
        mbox, ContentKind::Mbox,
        [&](MailMessage&& message, int) {
            ++seen;
            QCOMPARE(message.attachments.size(), std::size_t(2));
            const Attachment& spooled = message.attachments.at(0);
            QCOMPARE(spooled.name, QStringLiteral("large.zip"));
            QCOMPARE(spooled.size, large.size());
            QVERIFY(spooled.bytes.isEmpty());
            QVERIFY(spooled.spooled);
            QByteArray back;
            std::array<char, 65536> buffer{};
            for (std::size_t n;
                 (n = std::fread(buffer.data(), 1, buffer.size(), spooled.spooled.get())) > 0;)
                back.append(buffer.data(), qsizetype(n));
            QVERIFY(back == large);
            const Attachment& inMemory = message.attachments.at(1);
            QVERIFY(!inMemory.spooled);
            QCOMPARE(inMemory.bytes, QByteArray("small"));
        },
        true);
    QVERIFY2(read.problem.empty(), read.problem.c_str());
    QCOMPARE(seen, 2);
}

// What handles a message throws (a signal asked the run to stop): the
// reading stops there, GMime's thread with it, and the next reading of
// the same mailbox reads it whole.
void TestMailMessages::stoppedInAMailbox()
{
    struct Stopped {};
    constexpr int Count = 40;
    const QByteArray mbox = MboxWithSamples(Count);
    int seen = 0;
    bool stopped = false;
    try {
        ReadMessages(mbox, ContentKind::Mbox, [&](MailMessage&&, int) {
            if (++seen == 3)
                throw Stopped();
        });
    } catch (const Stopped&) {
        stopped = true;
    }
    QVERIFY(stopped);
    QCOMPARE(seen, 3);
    seen = 0;
    const MessagesRead read = ReadMessages(
        mbox, ContentKind::Mbox, [&](MailMessage&&, int number) { QCOMPARE(number, ++seen); });
    QVERIFY(read.problem.empty());
    QCOMPARE(seen, Count);
    QCOMPARE(read.count, Count);
}

// A length field that runs past the file's end (a mailbox cut short, a
// lie): every message lies within the bytes, and what is there is read.
void TestMailMessages::lengthsPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ContentKind>("kind");
    QTest::addColumn<QStringList>("nicknames");
    const QByteArray message =
        Message("ann@example.org", Attached(AppFile(QStringLiteral("Ann")), "ann.app"));
    QTest::newRow("an mbox's Content-Length")
        << "From ann@example.org Sat Dec 19 12:00:00 2026\r\nContent-Length: 100000\r\n" + message
        << ContentKind::Mbox << QStringList{"Ann"};
    QTest::newRow("an mbox's Content-Length, the second message")
        << "From ann@example.org Sat Dec 19 12:00:00 2026\r\n" + message +
               "\r\nFrom bo@example.org Sat Dec 19 13:00:00 2026\r\nContent-Length: 99999\r\n" +
               message
        << ContentKind::Mbox << QStringList{"Ann", "Ann"};
    QTest::newRow("an .emlx's length")
        << "100000\n" + message << ContentKind::Emlx << QStringList{"Ann"};
    QTest::newRow("an .emlx's length below zero")
        << "-100\n" + message << ContentKind::Emlx << QStringList{};
}

void TestMailMessages::lengthsPastTheEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ContentKind, kind);
    QFETCH(QStringList, nicknames);
    const ReadAt readAt = [&bytes](qint64 offset, char* buffer, qsizetype size) {
        const qsizetype n = std::clamp<qsizetype>(bytes.size() - offset, 0, size);
        std::memcpy(buffer, bytes.constData() + offset, size_t(n));
        return n;
    };
    for (const MessageRange& range : LayOut(readAt, kind).messages) {
        QVERIFY(range.start >= 0 && range.start <= range.end);
        QVERIFY2(range.end <= bytes.size(), qPrintable(QString::number(range.end)));
    }
    QStringList read;
    ReadMessages(bytes, kind, [&read](MailMessage&& message, int) { read << Nicknames(message); });
    QCOMPARE(read, nicknames);
}

void TestMailMessages::kindOfContent_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<ContentKind>("kind");
    QTest::newRow("an mbox") << QByteArray("From ann@example.org Sat Dec 19 12:00:00 2026\n"
                                           "From: ann@example.org\n")
                             << ContentKind::Mbox;
    QTest::newRow("\"From \" without a line end") << QByteArray("From ann") << ContentKind::Other;
    QTest::newRow("a message") << QByteArray("Date: Sat, 19 Dec 2026 12:00:00 +0100\n"
                                             "Subject: hi\n\nbody\n")
                               << ContentKind::Message;
    QTest::newRow("a message, CR LF")
        << QByteArray("Subject: hi\r\nFrom: ann@example.org\r\n\r\n") << ContentKind::Message;
    QTest::newRow("a name in another letter case")
        << QByteArray("MESSAGE-ID: <a@b>\n\n") << ContentKind::Message;
    QTest::newRow("a folded line")
        << QByteArray("Subject: a\n long one\nReceived: x\n\n") << ContentKind::Message;
    QTest::newRow("a folded line first")
        << QByteArray(" Subject: a\nFrom: x\n\n") << ContentKind::Other;
    QTest::newRow("a header name with a space")
        << QByteArray("From: ann@example.org\nX Note: hi\n\n") << ContentKind::Other;
    QTest::newRow("a header name with a space before the colon")
        << QByteArray("Date : Sat, 19 Dec 2026 12:00:00 +0100\n\n") << ContentKind::Other;
    QTest::newRow("a header name with a tab")
        << QByteArray("From\t: ann@example.org\n\n") << ContentKind::Other;
    QTest::newRow("a header name beyond ASCII")
        << QByteArray("Date: x\nN\xC3\xA4me: y\n\n") << ContentKind::Other;
    QTest::newRow("a line without a colon")
        << QByteArray("From: ann@example.org\nhello\n\n") << ContentKind::Other;
    QTest::newRow("only fields no message has")
        << QByteArray("Subject: hi\nX-Mailer: y\n\n") << ContentKind::Other;
    QTest::newRow("a known field past the empty line")
        << QByteArray("Subject: hi\n\nFrom: ann@example.org\n") << ContentKind::Other;
    QTest::newRow("the head ending inside a line")
        << QByteArray("Date: x\nSubject: a long") << ContentKind::Message;
    QTest::newRow("an application file")
        << AppFile(QStringLiteral("Ann")).first(4096) << ContentKind::Other;
    QTest::newRow("nothing") << QByteArray() << ContentKind::Other;
}

void TestMailMessages::kindOfContent()
{
    QFETCH(QByteArray, head);
    QFETCH(ContentKind, kind);
    QCOMPARE(KindOfContent(head), kind);
}

// An application pasted into a mail's text: the excerpt when other lines
// surround it, nothing when only empty ones follow it and nothing comes
// before, as the file reader takes those itself. Either way it is read.
void TestMailMessages::pasted_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("firstLine"); // 0: no excerpt
    QTest::newRow("a greeting and a signature")
        << QByteArray("Hello,\r\n\r\n") << QByteArray("-- \r\nAnn\r\n") << 3;
    QTest::newRow("a greeting, nothing after") << QByteArray("Hello,\r\n") << QByteArray() << 2;
    QTest::newRow("a greeting, only empty lines after")
        << QByteArray("Hello,\r\n") << QByteArray("\r\n\r\n\r\n") << 2;
    QTest::newRow("a signature, nothing before")
        << QByteArray() << QByteArray("-- \r\nAnn\r\n") << 1;
    QTest::newRow("only empty lines after") << QByteArray() << QByteArray("\r\n\r\n") << 0;
    QTest::newRow("only empty LF lines after") << QByteArray() << QByteArray("\n\n\n") << 0;
    QTest::newRow("only lines of spaces after") << QByteArray() << QByteArray("  \r\n \r\n") << 1;
    QTest::newRow("nothing around it") << QByteArray() << QByteArray() << 0;
}

void TestMailMessages::pasted()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, firstLine);
    const QByteArray application = AppFile(QStringLiteral("Ann"));
    const QByteArray text = before + application + after;
    const std::optional<PastedExcerpt> excerpt = PastedApplication(text);
    QCOMPARE(excerpt.has_value(), firstLine > 0);
    const QByteArrayView read = excerpt ? excerpt->bytes : QByteArrayView(text);
    if (excerpt) {
        QCOMPARE(excerpt->firstLine, firstLine);
        QCOMPARE(excerpt->bytes, QByteArrayView(application));
    }
    const AppFileReading reading = ReadAppFile(read);
    QVERIFY2(reading.application, qPrintable(reading.failure.expected));
    QCOMPARE(reading.application->answers.at(0), Text(u"Ann"));
}

QTEST_APPLESS_MAIN(TestMailMessages)
#include "tst_mail_messages.moc"
