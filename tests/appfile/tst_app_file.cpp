/*
 * Checks the exact bytes of an application file and of a Windows-1252 encoder. One half gives
 * EncodeWindows1252() single strings, from rows written here and from a table file; the other
 * builds whole files with AppFileBytes() and compares them with a stored golden file or line by
 * line. The line tests cut the bytes up with SplitLines() and count lines from 1, so an index is
 * the line number less one. Free text of n lines moves whatever follows it down by n. The tests
 * share no state and can run in any order.
 */
#include <QtTest>

#include "app_file_format.h"
#include "banner.h"
#include "windows1252.h"

namespace {

// goldenFile() builds its bytes with this address, so another one here needs a new golden file.
// Beyond 41 characters, layout() would find its line wider than 78.
const QString Address = QStringLiteral("apply@velmoran-sylphade.example");

// Cuts the last character of each line without looking at it, so the lines must end in CR LF:
// "a\nb\n" would give two empty strings. layout() checks this before it calls here.
QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    // Every line ends in CR LF, the last one included.
    QList<QByteArray> lines = bytes.split('\n');
    // split() gives an empty piece after the final LF: "a\r\nb\r\n" yields three, and the third is
    // no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

// Fills answers 1 to 10 from a list that counts from 0. value() gives an empty string past the
// end, so a short list leaves the later answers empty; values beyond the tenth are ignored.
AnswerList Answers(const QStringList& values)
{
    AnswerList answers;
    for (int k = 1; k <= 10; ++k)
        answers[k] = values.value(k - 1);
    return answers;
}

AnswerList SimpleAnswers()
{
    return Answers({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"});
}

// Ends the whole run if the file cannot be opened, since QVERIFY cannot be used in a function that
// returns a value.
QByteArray Golden()
{
    QFile file(QStringLiteral(GOLDEN_DIR "/velmoran.app"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden file missing");
    return file.readAll();
}

} // namespace

class TestAppFile : public QObject {
    Q_OBJECT
private slots:
    void windows1252_data();
    void windows1252();
    void windows1252AgreesWithTheGoldenTable();
    void goldenFile();
    void layout_data();
    void layout();
    void markAtTheStartKeepsThePrefix();
    void bannerIsDrawnWithItsCharactersOnly();
    void addressLine_data();
    void addressLine();
};

void TestAppFile::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Hello, World!" << QByteArray("Hello, World!");
    // The letter after D1 is written as \x61 because a hex escape takes in every hex digit that
    // follows: "\xD1and" would be read as \xD1a.
    QTest::newRow("latin-1 letters")
        << QString::fromUtf16(u"Jörg Ñandú") << QByteArray("J\xF6rg \xD1\x61nd\xFA");
    QTest::newRow("acute accent") << QString::fromUtf16(u"\u00B4") << QByteArray("\xB4");
    QTest::newRow("euro sign") << QString::fromUtf16(u"5 \u20AC") << QByteArray("5 \x80");
    QTest::newRow("curly quotes") << QString::fromUtf16(u"\u201Chi\u201D")
                                  << QByteArray("\x93hi\x94");
    QTest::newRow("dashes, ellipsis, trademark")
        << QString::fromUtf16(u"\u2013\u2014\u2026\u2122") << QByteArray("\x96\x97\x85\x99");
    QTest::newRow("y diaeresis") << QString::fromUtf16(u"\u0178") << QByteArray("\x9F");
    QTest::newRow("C1 control is not a character here")
        << QString::fromUtf16(u"\u0081") << QByteArray("?");
    // QStringLiteral keeps the text after U+0000, where fromUtf16() would stop. The printable rest
    // of the escape sequence, [31m, passes through.
    QTest::newRow("C0 controls, TAB included")
        << QStringLiteral("a\u0000b\u001B[31mc\u0007\td\u001F") << QByteArray("a?b?[31mc??d?");
    QTest::newRow("DEL") << QString::fromUtf16(u"x\u007Fy") << QByteArray("x?y");
    QTest::newRow("CR and LF inside a line")
        << QString::fromUtf16(u"a\rb\nc") << QByteArray("a?b?c");
    QTest::newRow("outside the page") << QString::fromUtf16(u"\u65E5\u672C") << QByteArray("??");
    QTest::newRow("one mark for a surrogate pair")
        << QString::fromUtf16(u"a\U0001F3B5b") << QByteArray("a?b");
    // As macOS and some input methods send letters: a base and a combining mark.
    QTest::newRow("decomposed e acute") << QString::fromUtf16(u"e\u0301") << QByteArray("\xE9");
    QTest::newRow("decomposed A ring, n tilde, u diaeresis, c cedilla")
        << QString::fromUtf16(u"A\u030An\u0303u\u0308c\u0327") << QByteArray("\xC5\xF1\xFC\xE7");
    QTest::newRow("decomposed capital S caron is the page's 8A")
        << QString::fromUtf16(u"S\u030Cs\u030C") << QByteArray("\x8A\x9A");
    QTest::newRow("a mark the page has no letter for")
        << QString::fromUtf16(u"q\u0303!") << QByteArray("?!");
    // In this row and the next three, one mark stands for what the eye takes as one character,
    // however many UTF-16 units it has: four for the thumb with its skin tone, eleven for the
    // family.
    QTest::newRow("emoji with a skin tone")
        << QString::fromUtf16(u"[\U0001F44D\U0001F3FD]") << QByteArray("[?]");
    QTest::newRow("emoji with a variation selector")
        << QString::fromUtf16(u"[\u2764\uFE0F]") << QByteArray("[?]");
    QTest::newRow("emoji joined by ZWJ")
        << QString::fromUtf16(u"[\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466]")
        << QByteArray("[?]");
    QTest::newRow("flag") << QString::fromUtf16(u"[\U0001F1E9\U0001F1EA]") << QByteArray("[?]");
    // Unicode's segmentation rules keep CR LF together as one cluster, but here the pair must
    // still give two marks.
    QTest::newRow("CR LF is two controls") << QString::fromUtf16(u"a\r\nb") << QByteArray("a??b");
}

void TestAppFile::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeWindows1252(text), bytes);
}

// Every character of the page, and its neighbours, one at a time against a
// table made by another encoder (golden/windows1252.txt says how).
void TestAppFile::windows1252AgreesWithTheGoldenTable()
{
    QFile file(QStringLiteral(GOLDEN_DIR "/windows1252.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Mismatches are gathered and shown together at the end, since a QCOMPARE in the loop would
    // leave at the first one.
    QStringList wrong;
    int held = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // A row is a code point and its byte in hex, in the form "U+20AC 80".
        const QList<QByteArray> fields = line.split(' ');
        QCOMPARE(fields.size(), 2);
        bool ok = false;
        const char32_t character = fields[0].mid(2).toUInt(&ok, 16);
        QVERIFY(ok && fields[0].startsWith("U+"));
        const QByteArray expected = QByteArray::fromHex(fields[1]);
        held += expected != "?";
        const QByteArray encoded = EncodeWindows1252(QString::fromUcs4(&character, 1));
        if (encoded != expected)
            wrong << QStringLiteral("%1 -> %2, not %3")
                         .arg(QString::fromLatin1(fields[0]), QString::fromLatin1(encoded.toHex()),
                              QString::fromLatin1(fields[1]));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QCOMPARE(held, 96 + 27); // A0..FF and the 27 characters of 80..9F: the table was read whole
}

// The committed golden file was checked by eye: it reads well in a terminal
// decoded from Windows-1252.
void TestAppFile::goldenFile()
{
    // The answers cover blanks alone, letters beyond ASCII, a sign the page lacks (U+266B), curly
    // quotes and a long sentence. The comparison is byte for byte, so a change to any fixed text
    // or width fails here too.
    const AnswerList answers = Answers({
        QStringLiteral("plain ascii nick"),
        QStringLiteral("    "),
        QString::fromUtf16(u"Deutsch, Français, Español, Ærø"),
        QStringLiteral("someone@example.example"),
        QString::fromUtf16(u"a flyer that cost 5 \u20AC"),
        QString::fromUtf16(u"musician \u266B"),
        QStringLiteral("since 1994, first on a borrowed machine, then on my own one, always with a "
                       "tracker open"),
        QStringLiteral("two tunes"),
        QString::fromUtf16(u"the \u201Cbest\u201D tracker"),
        QStringLiteral("bass lines"),
    });
    const QStringList freeText = {QStringLiteral("first line of my text"),
                                  QStringLiteral("and the second one")};
    QCOMPARE(AppFileBytes(answers, freeText, Address), Golden());
}

void TestAppFile::layout_data()
{
    QTest::addColumn<QStringList>("freeText");
    QTest::newRow("no free text") << QStringList();
    QTest::newRow("one line") << QStringList{"abc"};
    QTest::newRow("three lines, one empty") << QStringList{"abc", "", "def"};
}

void TestAppFile::layout()
{
    QFETCH(QStringList, freeText);
    const QByteArray bytes = AppFileBytes(SimpleAnswers(), freeText, Address);
    const int n = int(freeText.size());

    // Equal counts mean that no LF or CR stands alone, which SplitLines() relies on.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    QCOMPARE(bytes.count("\r"), bytes.count("\r\n"));
    const QList<QByteArray> lines = SplitLines(bytes);
    QCOMPARE(lines.size(), 81 + n);

    const QByteArray wideBlank(78, ' ');
    const auto line = [&](int number) { return lines.at(number - 1); };
    for (int number : {2, 3, 4, 6, 20, 22, 23, 25, 29, 32, 33, 38, 70 + n})
        QCOMPARE(line(number), wideBlank);
    // Everything of the banner and both boxes is 78 wide, but the single
    // space that closes the top of the last box.
    for (int number = 1; number <= 38; ++number)
        QCOMPARE(line(number).size(), 78);
    for (int number = 70 + n; number <= 81 + n; ++number)
        QCOMPARE(line(number).size(), number == 72 + n ? 1 : 78);
    QCOMPARE(line(72 + n), QByteArray(" "));

    QCOMPARE(line(35), QByteArray(" ,-\xB4 General Info  \xB4") + QByteArray(57, '-') + ",");
    QCOMPARE(line(39), QByteArray("    What is your nickname ?"));
    QCOMPARE(line(40), QByteArray("     - a1"));
    QCOMPARE(line(51), QByteArray("    Where did you first hear about us ? "));
    for (int number = 41; number <= 68; number += 3)
        QCOMPARE(line(number), QByteArray());
    QCOMPARE(line(67), QByteArray("     - a10"));
    QCOMPARE(line(69), QByteArray("    You wanna add something ?"));
    // The first line carries the dash and later ones seven blanks, so the text lines up. An empty
    // line of free text still has its seven blanks.
    for (int i = 0; i < n; ++i)
        QCOMPARE(line(70 + i),
                 (i == 0 ? QByteArray("     - ") : QByteArray("       ")) + freeText[i].toLatin1());
    QCOMPARE(line(81 + n), QByteArray(" `") + QByteArray(75, '-') + "\xB4");
}

// A combining mark that begins an answer or a free-text line is a character
// to the eye together with the space before it; the prefix must stay whole.
void TestAppFile::markAtTheStartKeepsThePrefix()
{
    AnswerList answers = SimpleAnswers();
    answers[1] = QString::fromUtf16(u"\u0301x");
    const QStringList freeText = {QString::fromUtf16(u"\u0308a"), QString::fromUtf16(u"\u20E3b")};
    const QList<QByteArray> lines = SplitLines(AppFileBytes(answers, freeText, Address));
    QCOMPARE(lines.at(40 - 1), QByteArray("     - ?x"));
    QCOMPARE(lines.at(70 - 1), QByteArray("     - ?a"));
    QCOMPARE(lines.at(71 - 1), QByteArray("       ?b"));
}

void TestAppFile::bannerIsDrawnWithItsCharactersOnly()
{
    const QStringList banner = BannerLines();
    QCOMPARE(banner.size(), 33);
    const QList<int> artLines = {1, 5, 7, 9, 11, 13, 15, 17, 19, 21, 24, 26, 28, 31};
    for (int number = 1; number <= 33; ++number) {
        const QString& line = banner.at(number - 1);
        QCOMPARE(line.size(), 78);
        if (number == 30) {
            QCOMPARE(line.trimmed(),
                     QStringLiteral("v e l m o r a n   s y l p h a d e  a p p - f i l e"));
            continue;
        }
        if (!artLines.contains(number)) {
            QCOMPARE(line, QString(78, u' '));
            continue;
        }
        QVERIFY2(!line.trimmed().isEmpty(), qPrintable(QString::number(number)));
        for (QChar c : line)
            QVERIFY2(QStringLiteral("_|:.\\/ ").contains(c), qPrintable(line));
    }
}

void TestAppFile::addressLine_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("expected");
    // The words before the address take 36 columns and the closing bar one, which leaves 41 of the
    // 78: here 1 + 29 + 11.
    const QString fits = QStringLiteral("a") + QString(29, u'b') + QStringLiteral("@example.ex");
    QTest::newRow("41 characters fill the box")
        << fits << QByteArray(" |  E-Mail this application file to ") + fits.toLatin1() + "|";
    // Fifty characters: the line grows to 88, with a blank before the bar.
    const QString wide = QString(39, u'c') + QStringLiteral("@example.ex");
    QTest::newRow("a longer one still closes it")
        << wide << QByteArray(" |  E-Mail this application file to ") + wide.toLatin1() + " |";
}

void TestAppFile::addressLine()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, expected);
    const QList<QByteArray> lines = SplitLines(AppFileBytes(SimpleAnswers(), {}, address));
    QCOMPARE(lines.at(78 - 1), expected);
    if (address.size() <= 41)
        QCOMPARE(lines.at(78 - 1).size(), 78);
}

// The .moc file has to be included because a class with Q_OBJECT is defined in this .cpp.
QTEST_APPLESS_MAIN(TestAppFile)
#include "tst_app_file.moc"
