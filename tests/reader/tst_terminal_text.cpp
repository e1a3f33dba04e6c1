// TerminalText, the one rule for text meant for a terminal, and
// Rfc2231Value, which keeps what a file name's %00 decodes to, as tables.
#include <QTest>

#include "rfc2231_name.h"
#include "terminal_text.h"

// Qt Test runs shown() and rfc2231() once for each row that the slot of the same name with _data
// at its end adds.
class TestTerminalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shown_data();
    void shown();
    void rfc2231_data();
    void rfc2231();
};

void TestTerminalText::shown_data()
{
    // A row's texts are byte arrays, as several are not valid UTF-8 and could not pass through a
    // QString unchanged.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("keep");
    QTest::addColumn<bool>("backslash");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain and UTF-8 letters") << QByteArray("Zo\xc3\xab \xe2\x82\xac") << 0 << true
                                             << QByteArray("Zo\xc3\xab \xe2\x82\xac");
    // The length 3 is given because the literal alone would end at its NUL. The row also shows
    // that keep 0 means no character is kept, not that NUL is.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << 0 << true << QByteArray("a\\x00b");
    QTest::newRow("ESC, BEL, DEL")
        << QByteArray("\x1b]0;\x07\x7f") << 0 << true << QByteArray("\\x1B]0;\\x07\\x7F");
    // Only the kept character passes: the tab in the same text still becomes \x09.
    QTest::newRow("a line end kept")
        << QByteArray("a\nb\tc") << int('\n') << true << QByteArray("a\nb\\x09c");
    // U+009B is valid UTF-8 as C2 9B, yet it is a control, so both of its bytes are escaped.
    QTest::newRow("C1") << QByteArray("\xc2\x9b") << 0 << true << QByteArray("\\xC2\\x9B");
    QTest::newRow("right-to-left override")
        << QByteArray("\xe2\x80\xae") << 0 << true << QByteArray("\\xE2\\x80\\xAE");
    QTest::newRow("byte order mark")
        << QByteArray("\xef\xbb\xbf") << 0 << true << QByteArray("\\xEF\\xBB\\xBF");
    // Escaping the backslash itself keeps a literal \x41 apart from an escape the function wrote.
    // With the flag off, as in the next row, the two look the same.
    QTest::newRow("the backslash") << QByteArray("\\x41") << 0 << true << QByteArray("\\x5Cx41");
    QTest::newRow("the backslash kept") << QByteArray("\\x41") << 0 << false << QByteArray("\\x41");
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << 0 << true << QByteArray("\\xFF\\xFE");
    // C0 AF carries the bits of 2F, the slash, in two bytes where one is enough; UTF-8 forbids
    // that, so it must not come out as a slash.
    QTest::newRow("an overlong slash")
        << QByteArray("\xc0\xaf") << 0 << true << QByteArray("\\xC0\\xAF");
    QTest::newRow("a surrogate as UTF-8")
        << QByteArray("\xed\xa0\x80") << 0 << true << QByteArray("\\xED\\xA0\\x80");
    // E2 82 lacks the AC that would make it the euro sign of the first row; the letter before it
    // is untouched.
    QTest::newRow("a cut sequence")
        << QByteArray("a\xe2\x82") << 0 << true << QByteArray("a\\xE2\\x82");
}

void TestTerminalText::shown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, keep);
    QFETCH(bool, backslash);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(
                 TerminalText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                              char32_t(keep), backslash)),
             shown);
}

void TestTerminalText::rfc2231_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("none") << QByteArray("attachment; filename=a.app") << false << QString();
    // 15 counts evil, the NUL, .exe, the space and a.app (4 + 1 + 4 + 1 + 5); without it fromUtf16
    // would stop at the NUL.
    QTest::newRow("%00 kept") << QByteArray("attachment; filename*=utf-8''evil%00.exe%20a.app")
                              << true << QString::fromUtf16(u"evil\u0000.exe a.app", 15);
    // Section 1 comes first and on a folded line. The charset stands only in section 0, yet it
    // must also decode the %C3%AB of section 1.
    QTest::newRow("sections in order")
        << QByteArray("attachment;\n filename*1*=%C3%ABe.app; filename*0*=utf-8''Zo") << true
        << QString::fromUtf16(u"Zo\u00EBe.app");
    QTest::newRow("a quoted plain section")
        << QByteArray("attachment; filename*0=\"a b\"; filename*1=\".app\"") << true
        << QStringLiteral("a b.app");
    QTest::newRow("Latin-1") << QByteArray("attachment; filename*=iso-8859-1'de'%FC.app") << true
                             << QString::fromUtf16(u"\u00FC.app");
    // The parameter name must match whole: filename inside xfilename does not count.
    QTest::newRow("another parameter")
        << QByteArray("attachment; xfilename*=utf-8''x.app") << false << QString();
}

void TestTerminalText::rfc2231()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const std::optional<QString> got = Rfc2231Value(raw, "filename");
    // This is compared before the value, so a row with found false needs no value of its own.
    QCOMPARE(got.has_value(), found);
    if (got)
        QCOMPARE(*got, value);
}

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminal_text.moc"
