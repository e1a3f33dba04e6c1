/*
 * Checks ReadAppFile against files made by AppFileBytes. The two round-trip tests read the
 * writer's output unaltered, while mangled and broken pass one sample file through a Mangle
 * function first. Where the content can still be recovered, the reading must give an application
 * and the exact notes; otherwise it must give no application, but the line of the failure and what
 * was expected there. The line numbers in the rows rest on the sample's layout, so a change to
 * SampleFreeText or to the writer's layout shifts them.
 */
#include <QtTest>

#include <functional>

#include "app_file_format.h"
#include "app_file_reading.h"
#include "glibc_iconv.h"
#include "random_application.h"

namespace {

using Mangle = std::function<QByteArray(QByteArray)>;

const QString Address = QStringLiteral("apply@velmoran-sylphade.example");
const QString SpacesCutNote = QStringLiteral(
    "trailing spaces were cut from lines (answers and free text that ended in spaces lost them)");
const QString ReplacedNote =
    QStringLiteral("control characters and bytes Windows-1252 does not define read as '?'");

// A file with answers and free text that end in spaces, and characters from
// both halves of Windows-1252.
AnswerList SampleAnswers()
{
    AnswerList answers;
    // Answers 2 and 6 end in spaces for the rows that cut them, and the euro sign of answer 5 is
    // byte 0x80, which the Latin-1 row needs.
    const QStringList values = {
        QStringLiteral("Zephyr"),
        QStringLiteral("Finland  "),
        QString::fromUtf16(u"Suomi, Fran\u00E7ais, \u201Cmore\u201D"),
        QStringLiteral("zephyr@example.example"),
        QString::fromUtf16(u"a flyer for 5 \u20AC"),
        QStringLiteral("   "),
        QString::fromUtf16(u"since 1998 \u2013 or so"),
        QStringLiteral("three"),
        QString::fromUtf16(u"a tracker\u2122"),
        QStringLiteral("bass, pads"),
    };
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        answers[question] = values.at(question - 1);
    return answers;
}

const QStringList SampleFreeText = {QStringLiteral("abc"), QString(), QStringLiteral("  indented"),
                                    QStringLiteral("ends in space ")};

QByteArray SampleFile()
{
    return AppFileBytes(SampleAnswers(), SampleFreeText, Address);
}

// Splits at LF only, so each line keeps its CR and Joined gives the same bytes back. The bytes
// must end in LF, or removeLast would drop a real line.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

QByteArray Joined(const QList<QByteArray>& lines, const QByteArray& end = "\n")
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + end;
    return bytes;
}

// The file with line `number` (from 1) replaced by `line`, its line end kept.
Mangle ReplaceLine(int number, const QByteArray& line)
{
    // Captured by value, because the function runs long after the arguments of ReplaceLine are
    // gone.
    return [=](QByteArray bytes) {
        QList<QByteArray> lines = Lines(bytes);
        lines[number - 1] = line + '\r';
        return Joined(lines);
    };
}

Mangle DropLine(int number)
{
    return [=](QByteArray bytes) {
        QList<QByteArray> lines = Lines(bytes);
        lines.removeAt(number - 1);
        return Joined(lines);
    };
}

// Cuts every line of the file, layout included: a line of 78 spaces becomes empty, and the line of
// answer 6, a prefix and three spaces, ends at the dash.
QByteArray CutTrailingSpaces(QByteArray bytes)
{
    QList<QByteArray> lines = Lines(bytes);
    for (QByteArray& line : lines) {
        // The CR has to come off first, as it would hide the spaces before it; it is put back
        // below.
        line.chop(1);
        while (line.endsWith(' '))
            line.chop(1);
        line += '\r';
    }
    return Joined(lines);
}

QByteArray ToUtf8(QByteArray bytes)
{
    return ConvertWithIconv(bytes, "WINDOWS-1252", "UTF-8");
}

// What the reader can still give after CutTrailingSpaces: "Finland  " becomes "Finland" and an
// answer of spaces alone becomes empty.
QStringList WithoutTrailingSpaces(QStringList lines)
{
    for (QString& line : lines)
        while (line.endsWith(u' '))
            line.chop(1);
    return lines;
}

// Both overloads give question 1 at index 0, so that a reading and the written answers can be
// compared as lists.
QStringList AnswersOf(const Application& application)
{
    return QStringList(application.answers.begin(), application.answers.end());
}

QStringList AnswersOf(const AnswerList& answers)
{
    QStringList list;
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        list << answers[question];
    return list;
}

} // namespace

class TestAppFileReader : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void longAddressRoundTrip();
    void mangled_data();
    void mangled();
    void broken_data();
    void broken();
};

// Whatever the writer writes reads back as what it stored.
void TestAppFileReader::roundTrip()
{
    // Each seed makes the same application on every run, so the seed in a failure message is
    // enough to repeat the case.
    for (quint32 seed = 1; seed <= 400; ++seed) {
        QRandomGenerator random(seed);
        const RandomApplication written = MakeRandomApplication(random);
        const AppFileReading reading =
            ReadAppFile(AppFileBytes(written.answers, written.freeText, written.address));
        // Must come first: the checks below dereference the application, and QVERIFY2 leaves the
        // test when there is none.
        QVERIFY2(reading.application, qPrintable(QStringLiteral("seed %1: line %2: expected %3")
                                                     .arg(seed)
                                                     .arg(reading.failure.line)
                                                     .arg(reading.failure.expected)));
        // Notes tell of changes made after writing, so a file straight from the writer must give
        // none.
        QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
        for (int question = 1; question <= OneLineQuestionCount; ++question)
            QVERIFY2(reading.application->answers.at(std::size_t(question - 1)) ==
                         AsStored(written.answers[question]),
                     qPrintable(QStringLiteral("seed %1, answer %2").arg(seed).arg(question)));
        // Some of these lines look like the wide blank or the top of the closing box; comparing
        // the whole list shows that the reader did not end the free text at one of them.
        QStringList freeText;
        for (const QString& line : written.freeText)
            freeText << AsStored(line);
        QCOMPARE(reading.application->freeText, freeText);
        // Compared without AsStored, since random addresses are plain ASCII and are stored
        // unchanged.
        QCOMPARE(reading.application->address, written.address);
    }
}

// The address longest for the box, one longer, and far longer.
void TestAppFileReader::longAddressRoundTrip()
{
    for (const int length : {41, 42, 120}) {
        // "@example.org" has 12 characters, so length 41 takes 29 letters before it.
        const QString address = QString(length - 12, u'a') + QStringLiteral("@example.org");
        const AppFileReading reading = ReadAppFile(AppFileBytes(SampleAnswers(), {}, address));
        QVERIFY(reading.application);
        QCOMPARE(reading.application->address, address);
    }
}

void TestAppFileReader::mangled_data()
{
    QTest::addColumn<Mangle>("mangle");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("freeText");

    const QStringList answers = AnswersOf(SampleAnswers());
    const QStringList cutAnswers = WithoutTrailingSpaces(answers);
    const QStringList cutFreeText = WithoutTrailingSpaces(SampleFreeText);
    const QString lf = QStringLiteral("line ends are LF");
    const QString utf8 = QStringLiteral("re-encoded as UTF-8");

    // The lambdas are wrapped in Mangle because Qt Test wants each value to have exactly the type
    // of its column.
    QTest::newRow("LF line ends") << Mangle([](QByteArray b) { return b.replace("\r\n", "\n"); })
                                  << QStringList{lf} << answers << SampleFreeText;
    // Only the first CR LF is changed, which must give the note for some line ends, not the one
    // for all.
    QTest::newRow("one line end LF")
        << Mangle([](QByteArray b) { return b.replace(b.indexOf("\r\n"), 2, "\n"); })
        << QStringList{QStringLiteral("some line ends are LF")} << answers << SampleFreeText;
    QTest::newRow("trailing spaces cut")
        << Mangle(CutTrailingSpaces) << QStringList{SpacesCutNote} << cutAnswers << cutFreeText;
    // Only the layout loses a space here, so the note is the same but the answers keep theirs.
    QTest::newRow("one trailing space cut, caption 5's")
        << ReplaceLine(51, "    Where did you first hear about us ?") << QStringList{SpacesCutNote}
        << answers << SampleFreeText;
    QTest::newRow("UTF-8") << Mangle(ToUtf8) << QStringList{utf8} << answers << SampleFreeText;
    QTest::newRow("UTF-8 with BOM")
        << Mangle([](QByteArray b) { return "\xEF\xBB\xBF" + ToUtf8(b); })
        << QStringList{QStringLiteral("re-encoded as UTF-8 with a byte order mark")} << answers
        << SampleFreeText;
    // Read as Latin-1, byte 0x80 turns into U+0080 instead of the euro sign. The reader has to map
    // that range back, so the answers come out whole and a second note says so.
    QTest::newRow("UTF-8 from a file taken for Latin-1")
        << Mangle([](QByteArray b) { return ConvertWithIconv(b, "LATIN1", "UTF-8"); })
        << QStringList{utf8, QStringLiteral("taken for Latin-1 when re-encoded: characters U+0080 "
                                            "to U+009F read as Windows-1252")}
        << answers << SampleFreeText;
    // CutTrailingSpaces takes one byte off each line as its CR, so it has to run before the line
    // ends become LF.
    QTest::newRow("UTF-8, LF, trailing spaces cut")
        << Mangle([](QByteArray b) { return ToUtf8(CutTrailingSpaces(b)).replace("\r\n", "\n"); })
        << QStringList{utf8, lf, SpacesCutNote} << cutAnswers << cutFreeText;
    QTest::newRow("no last line end")
        << Mangle([](QByteArray b) { return b.chopped(2); })
        << QStringList{QStringLiteral("no line end after the last line")} << answers
        << SampleFreeText;

    // Only lines that are quite empty are let pass; a line holding one space after the box is
    // refused in broken_data.
    QTest::newRow("empty lines after the box")
        << Mangle([](QByteArray b) { return b + "\r\n\r\n"; })
        << QStringList{QStringLiteral("empty lines after the closing box left out")} << answers
        << SampleFreeText;
    QStringList foreign = answers;
    foreign[0] = QString::fromUtf16(u"Zep\u202Ehyr\u2028\u200B\U0001F600");
    QTest::newRow("UTF-8 holding what Windows-1252 cannot")
        << Mangle([](QByteArray b) {
               // Put in after the conversion, since Windows-1252 has no bytes for these
               // characters. The match is case-sensitive and leaves the "zephyr" of answer 4
               // alone.
               return ToUtf8(b).replace("Zephyr", QByteArray("Zep\u202Ehyr\u2028\u200B\U0001F600"));
           })
        << QStringList{utf8, QStringLiteral("characters the program never writes, kept and shown "
                                            "escaped where they would act on a terminal: U+202E, "
                                            "U+2028, U+200B, U+1F600")}
        << foreign << SampleFreeText;

    QStringList escaped = answers;
    // One '?' stands for the one bad byte; the three rows below put a different byte in the same
    // place and share this result.
    escaped[0] = QStringLiteral("Zep?yr");
    QTest::newRow("an escape character") << ReplaceLine(40, "     - Zep\x1Byr")
                                         << QStringList{ReplacedNote} << escaped << SampleFreeText;
    QTest::newRow("a byte Windows-1252 does not define")
        << ReplaceLine(40, "     - Zep\x81yr") << QStringList{ReplacedNote} << escaped
        << SampleFreeText;
    // A CR without LF behind it does not end a line when the file has other line ends, so it reads
    // as a control character.
    QTest::newRow("a CR inside a line") << ReplaceLine(40, "     - Zep\ryr")
                                        << QStringList{ReplacedNote} << escaped << SampleFreeText;
}

void TestAppFileReader::mangled()
{
    QFETCH(Mangle, mangle);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, freeText);
    const AppFileReading reading = ReadAppFile(mangle(SampleFile()));
    QVERIFY2(reading.application, qPrintable(QStringLiteral("line %1: expected %2")
                                                 .arg(reading.failure.line)
                                                 .arg(reading.failure.expected)));
    // The whole list is compared, so a missing note, an extra one or another order fails.
    QCOMPARE(reading.notes, notes);
    QCOMPARE(AnswersOf(*reading.application), answers);
    QCOMPARE(reading.application->freeText, freeText);
    QCOMPARE(reading.application->address, Address);
}

void TestAppFileReader::broken_data()
{
    QTest::addColumn<Mangle>("mangle");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected"); // a part of it

    // The sample file has 85 lines: 4 of free text.
    QTest::newRow("empty") << Mangle([](QByteArray) { return QByteArray(); }) << 1
                           << "but the file is empty";
    QTest::newRow("UTF-16") << Mangle([](QByteArray b) { return "\xFF\xFE" + b; }) << 1
                            << "not UTF-16";
    // The length is given because the NUL would otherwise end the text: 18 characters and the NUL
    // make 19.
    QTest::newRow("a NUL byte on line 45")
        << ReplaceLine(45, QByteArray("    What languages\0", 19)) << 45 << "not a NUL byte";
    QTest::newRow("CR line ends") << Mangle([](QByteArray b) { return b.replace("\r\n", "\r"); })
                                  << 1 << "not in CR alone";
    QTest::newRow("binary") << Mangle([](QByteArray) {
        QByteArray bytes;
        QRandomGenerator random(7);
        // Starts at 1 to leave out NUL, which has a failure of its own; the fixed seed keeps the
        // bytes the same.
        for (int i = 0; i < 4096; ++i)
            bytes += char(random.bounded(1, 256));
        return bytes;
    }) << 1 << "banner line 1";
    // Still 78 wide, so only the changed character can give it away; the next row is 77 wide and a
    // later one 79.
    QTest::newRow("art line changed")
        << ReplaceLine(5, QByteArray(77, ':') + 'X') << 5 << "banner line 5";
    QTest::newRow("art line one short")
        << ReplaceLine(7, QByteArray(76, ':') + ' ') << 7 << "banner line 7";
    QTest::newRow("art line blank") << ReplaceLine(9, QByteArray(78, ' ')) << 9 << "banner line 9";
    // A wide blank may lose all its spaces, as in the row with trailing spaces cut, but not just
    // one of them.
    QTest::newRow("wide blank one short")
        << ReplaceLine(2, QByteArray(77, ' ')) << 2 << "78 spaces";
    QTest::newRow("title changed")
        << ReplaceLine(30, "           v e l m o r a n   s y l p h a d e  a p p - f i l e   ") << 30
        << "the title line";
    // chopped(1) takes off the CR that the line from Lines still has, since ReplaceLine adds its
    // own.
    QTest::newRow("accent of the heading box")
        << ReplaceLine(35, Lines(SampleFile())[34].replace('\xB4', '\'').chopped(1)) << 35
        << "General Info";
    QTest::newRow("UTF-8 twice") << Mangle([](QByteArray b) {
        return ConvertWithIconv(ToUtf8(b), "LATIN1", "UTF-8");
    }) << 35 << "General Info";
    QTest::newRow("caption 3 changed") << ReplaceLine(45, "    What language do you speak ?") << 45
                                       << "What languages do you speak ?";
    QTest::newRow("captions 6 and 7 swapped") << Mangle([](QByteArray b) {
        QList<QByteArray> lines = Lines(b);
        lines.swapItemsAt(53, 56);
        return Joined(lines);
    }) << 54 << "You wanna apply as..";
    QTest::newRow("answer prefix changed") << ReplaceLine(40, "     -Zephyr") << 40 << "answer 1";
    QTest::newRow("answer line missing") << DropLine(43) << 43 << "answer 2";
    QTest::newRow("empty line holds text") << ReplaceLine(41, "x") << 41 << "an empty line";
    QTest::newRow("empty line of spaces") << ReplaceLine(44, " ") << 44 << "an empty line";
    QTest::newRow("ends in the questions")
        << Mangle([](QByteArray b) { return Joined(Lines(b).first(60)); }) << 61
        << "but the file ends";
    QTest::newRow("ends after the free-text caption")
        << Mangle([](QByteArray b) { return Joined(Lines(b).first(69)); }) << 70
        << "but the file ends";
    QTest::newRow("last line missing") << DropLine(85) << 84 << "the file's last line";
    QTest::newRow("a line after the box")
        << Mangle([](QByteArray b) { return b + " \r\n"; }) << 86 << "the file's last line";
    QTest::newRow("banner line one too long")
        << ReplaceLine(5, QByteArray(79, ':')) << 5 << "banner line 5";
    QTest::newRow("UTF-8 cut on line 70") << Mangle([](QByteArray b) {
        QByteArray utf8 = ToUtf8(b);
        // The prefix takes seven bytes, so adding 8 lands just after the 'a'. 0xC3 opens a
        // two-byte character, and the 'b' that follows cannot complete it.
        const qsizetype at = utf8.indexOf("     - abc");
        return utf8.insert(at + 8, "\xC3");
    }) << 70 << "a character is cut";
    QTest::newRow("closing box changed")
        << ReplaceLine(
               83, " |  (All files archived in the *RAR format)                                  |")
        << 83 << "closing box";
    QTest::newRow("one-space line of the closing box holds two")
        << ReplaceLine(76, "  ") << 76 << "one space";
    // The address field is 41 wide: 31 characters need ten spaces before the bar, and this line
    // has nine.
    QTest::newRow("address padded one short")
        << ReplaceLine(
               82, " |  E-Mail this application file to apply@velmoran-sylphade.example         |")
        << 82 << "E-Mail this application file to ADDRESS";
    QTest::newRow("no address") << ReplaceLine(82, " |  E-Mail this application file to " +
                                                       QByteArray(41, ' ') + '|')
                                << 82 << "E-Mail this application file to ADDRESS";
    QTest::newRow("no bar after the address")
        << ReplaceLine(82, " |  E-Mail this application file to apply@velmoran-sylphade.example")
        << 82 << "E-Mail this application file to ADDRESS";
    QTest::newRow("free text without its prefix")
        << ReplaceLine(70, "abc") << 70 << "the free text after";
    QTest::newRow("free-text line after six spaces")
        << ReplaceLine(72, "      indented") << 72 << "seven spaces";
    QTest::newRow("free-text wide blank missing") << DropLine(74) << 73 << "78 spaces";
    QTest::newRow("not UTF-8 after a BOM")
        << Mangle([](QByteArray b) { return "\xEF\xBB\xBF" + b; }) << 35 << "UTF-8";
}

void TestAppFileReader::broken()
{
    QFETCH(Mangle, mangle);
    QFETCH(int, line);
    QFETCH(QString, expected);
    const AppFileReading reading = ReadAppFile(mangle(SampleFile()));
    QVERIFY(!reading.application);
    QCOMPARE(reading.failure.line, qsizetype(line));
    // The column holds only a part of the message, so the rest of its wording may change without
    // touching the rows.
    QVERIFY2(reading.failure.expected.contains(expected), qPrintable(reading.failure.expected));
}

QTEST_APPLESS_MAIN(TestAppFileReader)
#include "tst_app_file_reader.moc"
