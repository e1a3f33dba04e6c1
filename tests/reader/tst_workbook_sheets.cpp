// The workbook's cell text and sheets: CellXmlText for what XML cannot hold
// and for text that reads like the format's escapes; a workbook with room
// for three rows a sheet given eight, read back by openpyxl: every row once,
// in order, on "apps", "apps 2", "apps 3", each with the header and a filter.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "xlsx_workbook.h"

namespace {

// Without a length, fromUtf16 reads up to the first zero unit, so a text with U+0000 inside would
// be cut here.
QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

class TestWorkbookSheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellXmlText_data();
    void cellXmlText();
    void sheetsSplit();
};

void TestWorkbookSheets::cellXmlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << Text(u"Dave") << Text(u"Dave");
    // XML 1.0 does not allow U+FFFE, so it is written as its four hex digits between _x and _.
    QTest::newRow("U+FFFE") << Text(u"a\uFFFEb") << Text(u"a_xFFFE_b");
    QTest::newRow("U+FFFF at the end") << Text(u"a\uFFFF") << Text(u"a_xFFFF_");
    QTest::newRow("a lone high surrogate")
        << Text(u"a") + QChar(0xD83D) + QChar(u'b') << Text(u"a_xD83D_b");
    QTest::newRow("a lone low surrogate first") << QString(QChar(0xDE00)) << Text(u"_xDE00_");
    QTest::newRow("a pair kept") << Text(u"\U0001F600") << Text(u"\U0001F600");
    // Left alone, this text would be read back as a carriage return. Writing its first underscore
    // as _x005F_ makes a reader give the seven characters again.
    QTest::newRow("literal _x000D_") << Text(u"_x000D_") << Text(u"_x005F_x000D_");
    // The digits count as hex in either case, and the text's own lower case is kept behind the
    // added escape.
    QTest::newRow("literal _x005F_, lower case") << Text(u"a_x005f_") << Text(u"a_x005F_x005f_");
    QTest::newRow("not an escape: _x00G0_") << Text(u"_x00G0_") << Text(u"_x00G0_");
    QTest::newRow("not an escape: too short") << Text(u"_x00D_") << Text(u"_x00D_");
    // Each of the two gets its own _x005F_; the underscore that closes the first is not taken for
    // the start of the second.
    QTest::newRow("two in a row") << Text(u"_x0041__x0042_") << Text(u"_x005F_x0041__x005F_x0042_");
}

void TestWorkbookSheets::cellXmlText()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(CellXmlText(text), written);
}

void TestWorkbookSheets::sheetsSplit()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(Text(u"split.xlsx"));
    {
        // The 3 is the number of data rows a sheet takes, so eight rows fall as 3, 3 and 2. The
        // block ends the workbook's life before Python opens the file.
        XlsxWorkbook workbook(path.toStdString(),
                              {{Text(u"Name"), 20, CellKind::Text},
                               {Text(u"Text"), 40, CellKind::Wrapped},
                               {Text(u"Date"), 20, CellKind::Date}},
                              3);
        QStringList names;
        for (int i = 1; i <= 8; ++i) {
            // The 0 says that no cell was shortened.
            QCOMPARE(workbook.addRow({Text(u"row %1").arg(i), Text(u"one\ntwo"),
                                      Text(u"2026-12-14T21:33:41+01:00")}),
                     0);
            names << workbook.lastRowName();
        }
        // The header is row 1 of each sheet, so data starts at row 2. Row i is on sheet (i - 1) /
        // 3 + 1, at row (i - 1) % 3 + 2: for i = 8 that is sheet 3, row 3. The first sheet's rows
        // go without a sheet name.
        QCOMPARE(names, QStringList({Text(u"row 2"), Text(u"row 3"), Text(u"row 4"),
                                     Text(u"row 2 of apps 2"), Text(u"row 3 of apps 2"),
                                     Text(u"row 4 of apps 2"), Text(u"row 2 of apps 3"),
                                     Text(u"row 3 of apps 3")}));
        QCOMPARE(workbook.close(), std::string());
    }
    QProcess python;
    // The script prints one line a sheet, and the path after -c reaches it as sys.argv[1]. The
    // date was given as 21:33:41+01:00 and is expected as 20:33:41, the same moment in UTC, since
    // a cell's date has no zone.
    python.start(Text(u"/usr/bin/python3"), {Text(u"-c"), Text(uR"(
import datetime, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    rows = [[c.value for c in row] for row in sheet.iter_rows()]
    print(sheet.title, sheet.auto_filter.ref, rows[0], [r[0] for r in rows[1:]],
          all(r[2] == datetime.datetime(2026, 12, 14, 20, 33, 41) for r in rows[1:]),
          sheet.freeze_panes)
)"),
                                             path});
    // This is also false when Python cannot be started; a script that fails, for instance without
    // openpyxl, is caught by the exit code.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The filter covers the header and the data: A1:C4 with three rows, A1:C3 on the last sheet
    // with two. A2 as the frozen pane keeps the header in view.
    QCOMPARE(
        lines,
        QStringList(
            {Text(u"apps A1:C4 ['Name', 'Text', 'Date'] ['row 1', 'row 2', 'row 3'] True A2"),
             Text(u"apps 2 A1:C4 ['Name', 'Text', 'Date'] ['row 4', 'row 5', 'row 6'] True A2"),
             Text(u"apps 3 A1:C3 ['Name', 'Text', 'Date'] ['row 7', 'row 8'] True A2")}));
}

QTEST_GUILESS_MAIN(TestWorkbookSheets)
#include "tst_workbook_sheets.moc"
