// DecideLeaves: a message's leaves, found in its order, made its parts and
// attachments: an undecided leaf's content decoded and looked in (an
// application's part, a file it carried with its decoded size and, when
// asked, its bytes, or neither), flowed text joined and a lying charset
// noted, leaves decided earlier kept in their place, and an HTML rendering
// passed by only beside another rendering of the same multipart/alternative
// that holds the application.
#include <gmime/gmime.h>

#include <QTest>

#include "mail_leaves.h"

namespace {

const QByteArray App = "  the title\na p p - f i l e\nanswers\n";

FoundLeaf Undecided(int number, const QByteArray& content, bool attachment = false,
                    int alternative = -1, bool html = false)
{
    FoundLeaf leaf;
    leaf.alternative = alternative;
    leaf.html = html;
    SentLeaf sent;
    sent.head.number = number;
    sent.head.name = QStringLiteral("file%1").arg(number);
    sent.head.attachment = attachment;
    sent.head.type = QStringLiteral("image/png");
    sent.sent = content.toBase64();
    sent.encoding = GMIME_CONTENT_ENCODING_BASE64;
    leaf.undecided = std::move(sent);
    return leaf;
}

QList<int> Numbers(const MailMessage& message)
{
    QList<int> numbers;
    for (const MailPart& part : message.parts)
        numbers << part.number;
    return numbers;
}

} // namespace

class TestMailLeaves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void undecided();
    void decidedKeepTheirPlace();
    void notes();
    void htmlBesideAnother_data();
    void htmlBesideAnother();
};

void TestMailLeaves::undecided()
{
    for (const bool bytes : {false, true}) {
        std::vector<FoundLeaf> leaves;
        leaves.push_back(Undecided(1, "a mail's own text\n"));
        leaves.push_back(Undecided(2, App, true));
        leaves.push_back(Undecided(3, QByteArray("\x89PNG\0\1", 6), true));
        MailMessage message;
        DecideLeaves(leaves, message, bytes);
        QCOMPARE(Numbers(message), QList<int>{2});
        QCOMPARE(message.parts.at(0).bytes, App);
        QCOMPARE(message.parts.at(0).name, QStringLiteral("file2"));
        QCOMPARE(message.attachments.size(), std::size_t(1));
        const Attachment& picture = message.attachments.at(0);
        QCOMPARE(picture.name, QStringLiteral("file3"));
        QCOMPARE(picture.size, 6);
        QCOMPARE(picture.type, QStringLiteral("image/png"));
        QCOMPARE(picture.bytes, bytes ? QByteArray("\x89PNG\0\1", 6) : QByteArray());
    }
}

void TestMailLeaves::decidedKeepTheirPlace()
{
    std::vector<FoundLeaf> leaves;
    FoundLeaf first;
    first.part = MailPart{App, QStringLiteral("earlier.app"), 1, {}};
    leaves.push_back(std::move(first));
    leaves.push_back(Undecided(2, App));
    FoundLeaf third;
    third.attachment = Attachment{
        QStringLiteral("big.zip"),     99, QStringLiteral("application/zip"), {}, nullptr,
        "not enough memory to hold it"};
    leaves.push_back(std::move(third));
    leaves.push_back(Undecided(4, "not one", true));
    MailMessage message;
    DecideLeaves(leaves, message, false);
    QCOMPARE(Numbers(message), (QList<int>{1, 2}));
    QCOMPARE(message.attachments.size(), std::size_t(2));
    QCOMPARE(message.attachments.at(0).name, QStringLiteral("big.zip"));
    QCOMPARE(message.attachments.at(0).problem, std::string("not enough memory to hold it"));
    QCOMPARE(message.attachments.at(1).name, QStringLiteral("file4"));
}

void TestMailLeaves::notes()
{
    std::vector<FoundLeaf> leaves;
    leaves.push_back(Undecided(1, "  the title\na p p - f  \ni l e\n\xE9\n"));
    leaves.back().undecided->head.flowed = true;
    leaves.back().undecided->head.delSp = true;
    leaves.back().undecided->head.charset = "UTF-8";
    leaves.push_back(Undecided(2, App + "\xE9\n"));
    leaves.back().undecided->head.charset = "iso-8859-1";
    MailMessage message;
    DecideLeaves(leaves, message, false);
    QCOMPARE(Numbers(message), (QList<int>{1, 2}));
    QCOMPARE(message.parts.at(0).bytes, QByteArray(" the title\na p p - f i l e\n\xE9\n"));
    QCOMPARE(message.parts.at(0).notes,
             (QStringList{QStringLiteral("sent as format=flowed with DelSp: lines joined"),
                          QStringLiteral("labelled charset=UTF-8, but its bytes are not: read "
                                         "as they are")}));
    QCOMPARE(message.parts.at(1).notes, QStringList());
}

void TestMailLeaves::htmlBesideAnother_data()
{
    // Each leaf: its multipart/alternative (-1: none), whether it is HTML,
    // whether it holds the application.
    QTest::addColumn<QList<int>>("alternatives");
    QTest::addColumn<QList<bool>>("html");
    QTest::addColumn<QList<bool>>("holds");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("plain and HTML of one")
        << QList<int>{0, 0} << QList<bool>{false, true} << QList<bool>{true, true} << QList<int>{1};
    QTest::newRow("HTML first") << QList<int>{0, 0} << QList<bool>{true, false}
                                << QList<bool>{true, true} << QList<int>{2};
    QTest::newRow("only the HTML holds it") << QList<int>{0, 0} << QList<bool>{false, true}
                                            << QList<bool>{false, true} << QList<int>{2};
    QTest::newRow("two alternatives") << QList<int>{0, 1} << QList<bool>{false, true}
                                      << QList<bool>{true, true} << QList<int>{1, 2};
    QTest::newRow("in no alternative") << QList<int>{-1, -1} << QList<bool>{false, true}
                                       << QList<bool>{true, true} << QList<int>{1, 2};
}

void TestMailLeaves::htmlBesideAnother()
{
    QFETCH(QList<int>, alternatives);
    QFETCH(QList<bool>, html);
    QFETCH(QList<bool>, holds);
    QFETCH(QList<int>, kept);
    std::vector<FoundLeaf> leaves;
    for (qsizetype i = 0; i < alternatives.size(); ++i)
        leaves.push_back(Undecided(int(i + 1), holds.at(i) ? App : "text\n", false,
                                   alternatives.at(i), html.at(i)));
    MailMessage message;
    DecideLeaves(leaves, message, false);
    QCOMPARE(Numbers(message), kept);
}

QTEST_GUILESS_MAIN(TestMailLeaves)
#include "tst_mail_leaves.moc"
