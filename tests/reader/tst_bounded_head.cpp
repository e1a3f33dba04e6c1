// CutLongFields: a message's head with every field over 64 KiB (folded
// lines and all) cut there and named, the other fields and the body left;
// nothing done to a head whose fields are all within the bound, nor to a
// long line of the body. The same from memory and through a reader of the
// file's bytes.
#include <QTest>

#include <cstring>

#include "bounded_head.h"

namespace {

QByteArray Long(qsizetype size, char c = 'a')
{
    return QByteArray(size, c);
}

std::optional<BoundedHead> ThroughFile(const QByteArray& message)
{
    const ReadAt readAt = [&message](qint64 offset, char* buffer, qsizetype size) {
        const qsizetype n =
            std::max<qsizetype>(0, std::min<qsizetype>(size, message.size() - qsizetype(offset)));
        std::memcpy(buffer, message.constData() + offset, size_t(n));
        return n;
    };
    return CutLongFields(readAt, 0, message.size());
}

} // namespace

class TestBoundedHead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data();
    void cut();
};

void TestBoundedHead::cut_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("cut");       // empty: nothing to cut
    QTest::addColumn<QByteArray>("headStarts"); // what the cut head starts with
    const QByteArray from = "From: ann@example.org\n";
    const QByteArray body = "\nthe body\n";
    const qsizetype room = MaxHeaderField - 9; // "Subject: " is the field's too
    QTest::newRow("short fields") << from + "Subject: hi\n" + body << QStringList() << QByteArray();
    QTest::newRow("a field at the bound")
        << from + "Subject: " + Long(room) + '\n' + body << QStringList() << QByteArray();
    QTest::newRow("a field over it")
        << from + "Subject: " + Long(room + 2) + '\n' + body
        << QStringList{QStringLiteral("Subject")} << from + "Subject: a";
    QTest::newRow("12.5 million words")
        << "Subject: " + QByteArray("a ").repeated(200000) + '\n' + from + body
        << QStringList{QStringLiteral("Subject")} << QByteArray("Subject: a a");
    QTest::newRow("folded lines count")
        << from + "Subject: x\n" + QByteArray(" " + Long(1000) + "\n").repeated(70) + body
        << QStringList{QStringLiteral("Subject")} << from + "Subject: x  ";
    QTest::newRow("CR LF") << "Subject: " + Long(MaxHeaderField) + "\r\n" + from + "\r\nbody\r\n"
                           << QStringList{QStringLiteral("Subject")} << QByteArray("Subject: a");
    QTest::newRow("two fields") << "To: " + Long(MaxHeaderField) +
                                       "\nSubject: " + Long(MaxHeaderField) + '\n' + body
                                << QStringList{QStringLiteral("To"), QStringLiteral("Subject")}
                                << QByteArray("To: a");
    QTest::newRow("a long line of the body")
        << from + "Subject: hi\n" + body + Long(3 * MaxHeaderField) + '\n'
        << QStringList() << QByteArray();
    QTest::newRow("no empty line") << from + "Subject: " + Long(MaxHeaderField)
                                   << QStringList{QStringLiteral("Subject")} << from + "Subject: a";
}

void TestBoundedHead::cut()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, cut);
    QFETCH(QByteArray, headStarts);
    for (const auto& bounded : {CutLongFields(message), ThroughFile(message)}) {
        QCOMPARE(bounded.has_value(), !cut.isEmpty());
        if (!bounded)
            continue;
        QCOMPARE(bounded->cut, cut);
        QVERIFY(bounded->head.startsWith(headStarts));
        // Every field of the cut head within the bound, on one line each
        // or as it was; the body after the head as sent.
        for (const QByteArray& line : bounded->head.split('\n'))
            QVERIFY(line.size() <= MaxHeaderField + 1);
        const QByteArray rest = message.sliced(bounded->headSize);
        QVERIFY(rest.isEmpty() || rest.contains("body"));
        QVERIFY(bounded->head.endsWith('\n') || !message.contains("\n\n"));
        QVERIFY(message.contains("From: ann@example.org") ==
                    bounded->head.contains("From: ann@example.org") ||
                cut.contains(QStringLiteral("To")));
    }
}

QTEST_GUILESS_MAIN(TestBoundedHead)
#include "tst_bounded_head.moc"
