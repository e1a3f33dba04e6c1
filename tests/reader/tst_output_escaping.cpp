// What of an applicant's text reaches a spreadsheet or a terminal: the CSV
// prefix rule for every lead character a spreadsheet takes for a formula, the
// characters that act on a terminal, and how they are shown.
#include <QtTest>

#include "app_file_reading.h"
#include "output_formats.h"
#include "shown_text.h"

namespace {

// Each cell of a Qt Test table must have the very type its column was added with, so the literals
// are turned into QString here rather than streamed as views.
QString Text(QStringView text)
{
    return text.toString();
}

// Only the answer at index 0 and the address are set. CsvRow writes that answer right after the
// path, which is what lets SecondField pick the nickname out of the row.
Application WithNickname(const QString& nickname)
{
    Application application;
    application.answers.at(0) = nickname;
    application.address = QStringLiteral("apply@example.org");
    return application;
}

// The second field of a CSV row whose first field is "p" and which is not quoted.
std::string SecondField(const std::string& row)
{
    // For the row "p,'+1,..." the first comma is at 1, so start is 2; the next comma is at 5, and
    // substr(2, 3) gives "'+1". A quoted field keeps its quotes, and a value holding a comma would
    // be cut at it, so the tables have none.
    const std::size_t start = row.find(',') + 1;
    return row.substr(start, row.find(',', start) - start);
}

} // namespace

// Qt Test runs each test slot once for each row that the slot of the same name with _data added,
// so the two names must stay paired, and each QFETCH must name a column of that table with its
// exact type.
class TestOutputEscaping : public QObject {
    Q_OBJECT
private slots:
    void spreadsheetSafe_data();
    void spreadsheetSafe();
    void csvRowPrefixed_data();
    void csvRowPrefixed();
    void actsOnTerminal_data();
    void actsOnTerminal();
    void shownText_data();
    void shownText();
    void shownApart_data();
    void shownApart();
    void shownName_data();
    void shownName();
};

// OWASP's list of the characters a spreadsheet reads a formula after.
void TestOutputEscaping::spreadsheetSafe_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << Text(u"=1+1") << Text(u"'=1+1");
    QTest::newRow("plus") << Text(u"+1") << Text(u"'+1");
    QTest::newRow("minus") << Text(u"-1") << Text(u"'-1");
    QTest::newRow("at") << Text(u"@SUM(A1)") << Text(u"'@SUM(A1)");
    // The quote goes before the tab, and the tab itself stays raw: SpreadsheetSafe only adds the
    // prefix, while escaping the control is seen in the CSV rows below.
    QTest::newRow("tab") << Text(u"\t=1") << Text(u"'\t=1");
    QTest::newRow("carriage return") << Text(u"\r=1") << Text(u"'\r=1");
    QTest::newRow("only the lead character") << Text(u"=") << Text(u"'=");
    QTest::newRow("plain") << Text(u"Zephyr") << Text(u"Zephyr");
    QTest::newRow("equals later") << Text(u"a=b") << Text(u"a=b");
    // Only the very first character decides, so a space before the '=' leaves the value without a
    // prefix.
    QTest::newRow("leading space") << Text(u" =1") << Text(u" =1");
    // With no lead character there is nothing to prefix. QCOMPARE takes a null and an empty
    // QString as equal, so this row does not tell the two apart.
    QTest::newRow("empty") << QString() << QString();
}

void TestOutputEscaping::spreadsheetSafe()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(SpreadsheetSafe(value), written);
}

// The default CSV writes the prefix, with the control after it escaped;
// --csv-exact writes the value as it is.
void TestOutputEscaping::csvRowPrefixed_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QString>("exact");
    QTest::newRow("equals") << Text(u"=HYPERLINK(x)") << Text(u"'=HYPERLINK(x)")
                            << Text(u"=HYPERLINK(x)");
    QTest::newRow("plus") << Text(u"+1") << Text(u"'+1") << Text(u"+1");
    QTest::newRow("minus") << Text(u"-1") << Text(u"'-1") << Text(u"-1");
    QTest::newRow("at") << Text(u"@x") << Text(u"'@x") << Text(u"@x");
    // The safe cell reads as a quote, the four characters \x09, then the digit 1 of the value. The
    // exact cell keeps the raw tab and needs no CSV quoting for it.
    QTest::newRow("tab") << Text(u"\t1") << Text(u"'\\x091") << Text(u"\t1");
    // A raw carriage return could be read as the end of a row, so the exact style puts the field
    // in double quotes. In the safe style it is already spelled out as \x0D, and no quotes are
    // needed.
    QTest::newRow("carriage return") << Text(u"\r1") << Text(u"'\\x0D1") << Text(u"\"\r1\"");
    QTest::newRow("plain") << Text(u"Zephyr") << Text(u"Zephyr") << Text(u"Zephyr");
    // Unlike ShownText, which writes a backslash as \x5C, the CSV keeps it, so that a path in a
    // cell stays readable.
    QTest::newRow("a backslash kept in a cell")
        << Text(u"C:\\x") << Text(u"C:\\x") << Text(u"C:\\x");
}

void TestOutputEscaping::csvRowPrefixed()
{
    QFETCH(QString, nickname);
    QFETCH(QString, safe);
    QFETCH(QString, exact);
    const Application application = WithNickname(nickname);
    const QString path = QStringLiteral("p");
    // Both styles are given the same application, so a difference between the two fields comes
    // from the style alone.
    QCOMPARE(SecondField(CsvRow(path, application, {}, CsvStyle::Safe)), safe.toStdString());
    QCOMPARE(SecondField(CsvRow(path, application, {}, CsvStyle::Exact)), exact.toStdString());
}

void TestOutputEscaping::actsOnTerminal_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("acts");
    QTest::newRow("NUL") << 0x00u << true;
    QTest::newRow("TAB") << 0x09u << true;
    QTest::newRow("LF") << 0x0Au << true;
    QTest::newRow("CR") << 0x0Du << true;
    QTest::newRow("ESC") << 0x1Bu << true;
    // Many rows sit on either side of a range's edge: 0x1F acts and 0x20 does not, 0x7E does not
    // and 0x7F does, 0x9F acts and 0xA0 does not. A bound moved by one fails a row here.
    QTest::newRow("US, the last C0") << 0x1Fu << true;
    QTest::newRow("space") << 0x20u << false;
    QTest::newRow("tilde") << 0x7Eu << false;
    QTest::newRow("DEL") << 0x7Fu << true;
    QTest::newRow("U+0080, the first C1") << 0x80u << true;
    QTest::newRow("U+009B, CSI") << 0x9Bu << true;
    QTest::newRow("U+009F, the last C1") << 0x9Fu << true;
    QTest::newRow("U+00A0, after the C1") << 0xA0u << false;
    QTest::newRow("e acute") << 0xE9u << false;
    // A backslash does nothing to a terminal, so it is false here; ShownText escapes it all the
    // same, to keep its own escapes unambiguous.
    QTest::newRow("backslash") << 0x5Cu << false;
    QTest::newRow("U+061C, Arabic letter mark") << 0x061Cu << true;
    QTest::newRow("U+200B, zero width space") << 0x200Bu << true;
    QTest::newRow("U+200F, right-to-left mark") << 0x200Fu << true;
    QTest::newRow("U+2010, hyphen") << 0x2010u << false;
    QTest::newRow("U+2028, line separator") << 0x2028u << true;
    QTest::newRow("U+202E, right-to-left override") << 0x202Eu << true;
    QTest::newRow("U+202F, narrow no-break space") << 0x202Fu << false;
    QTest::newRow("U+2066, left-to-right isolate") << 0x2066u << true;
    QTest::newRow("U+2069, pop directional isolate") << 0x2069u << true;
    QTest::newRow("U+FEFF, byte order mark") << 0xFEFFu << true;
    QTest::newRow("U+FFFB, annotation terminator") << 0xFFFBu << true;
    QTest::newRow("U+FFFD, replacement character") << 0xFFFDu << false;
}

void TestOutputEscaping::actsOnTerminal()
{
    QFETCH(uint, character);
    QFETCH(bool, acts);
    QCOMPARE(ActsOnTerminal(char32_t(character)), acts);
}

void TestOutputEscaping::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("TAB") << Text(u"a\tb") << QByteArray("a\\x09b");
    QTest::newRow("CR") << Text(u"a\rb") << QByteArray("a\\x0Db");
    QTest::newRow("LF") << Text(u"a\nb") << QByteArray("a\\x0Ab");
    // Only the ESC is escaped. Without it "[2J" is plain text, so it is left as it is.
    QTest::newRow("ESC sequence") << Text(u"\x1B[2J") << QByteArray("\\x1B[2J");
    QTest::newRow("DEL") << Text(u"\x7F") << QByteArray("\\x7F");
    // Escapes spell the bytes of the UTF-8 form, not the code point: U+009F is C2 9F in UTF-8, so
    // it takes two escapes, and U+202E, being E2 80 AE, takes three.
    QTest::newRow("U+009F") << Text(u"a\u009Fb") << QByteArray("a\\xC2\\x9Fb");
    QTest::newRow("U+202E") << Text(u"\u202Eevil") << QByteArray("\\xE2\\x80\\xAEevil");
    QTest::newRow("U+2069") << Text(u"\u2069") << QByteArray("\\xE2\\x81\\xA9");
    QTest::newRow("backslash") << Text(u"a\\b") << QByteArray("a\\x5Cb");
    QTest::newRow("letters kept") << Text(u"Zephyr \u00E9") << QByteArray("Zephyr \xC3\xA9");
    // In the QString this is the pair D83C DFB5, to be taken as one character. Its UTF-8 form
    // holds the byte 9F, which must not be mistaken for the control U+009F: characters are judged,
    // not single bytes.
    QTest::newRow("a surrogate pair kept") << Text(u"\U0001F3B5") << QByteArray("\xF0\x9F\x8E\xB5");
}

void TestOutputEscaping::shownText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(ShownText(text)), shown);
}

// Two different texts never look alike once shown, or a name typed to look
// like an escape would pass for another.
void TestOutputEscaping::shownApart_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    // ESC is shown as \x1B, while the four typed characters \x1B are shown as \x5Cx1B, because
    // their backslash is escaped as well. Were backslashes kept, both would come out the same.
    QTest::newRow("ESC and its spelling") << Text(u"\x1B") << Text(u"\\x1B");
    QTest::newRow("U+009F and its spelling") << Text(u"\u009F") << Text(u"\\xC2\\x9F");
    QTest::newRow("U+202E and its spelling") << Text(u"\u202E") << Text(u"\\xE2\\x80\\xAE");
    QTest::newRow("a backslash and its escape") << Text(u"\\") << Text(u"\\x5C");
}

void TestOutputEscaping::shownApart()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QVERIFY(ShownText(one) != ShownText(other));
}

// A file's name as bytes: a byte that is not UTF-8 and a backslash both
// shown escaped, so the two never look alike.
void TestOutputEscaping::shownName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.app") << QByteArray("caf\xC3\xA9.app");
    // The byte FF occurs nowhere in valid UTF-8, so it has no character to be judged by and is
    // escaped as a byte.
    QTest::newRow("a byte not UTF-8") << QByteArray("bad\xFF.app") << QByteArray("bad\\xFF.app");
    QTest::newRow("the spelling of that byte")
        << QByteArray("bad\\xFF.app") << QByteArray("bad\\x5CxFF.app");
    QTest::newRow("a control") << QByteArray("a\x1B.app") << QByteArray("a\\x1B.app");
    // C2 9F is valid UTF-8, yet it decodes to a C1 control, so being well formed is not enough for
    // a name's bytes to be kept.
    QTest::newRow("U+009F") << QByteArray("a\xC2\x9F.app") << QByteArray("a\\xC2\\x9F.app");
}

void TestOutputEscaping::shownName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    // The name goes over as raw bytes, with no QString between, since a conversion would replace
    // the FF before ShownName could see it.
    QCOMPARE(QByteArray::fromStdString(ShownName(name.toStdString())), shown);
}

QTEST_APPLESS_MAIN(TestOutputEscaping)
#include "tst_output_escaping.moc"
