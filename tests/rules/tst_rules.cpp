/*
 * Checks four rules of the program's window as plain functions: which pixels count as transparent,
 * where a dragged window goes, where the window first opens, and how a folder is shown. Each rule
 * has a table of rows and a test that fetches one row, calls the function once and compares the
 * result. The tests share no state and can run in any order. No window or screen is needed,
 * because sizes, positions and paths are all passed in as values.
 */
#include <QtTest>

#include "drag_rule.h"
#include "folder_display_rule.h"
#include "transparency_rule.h"
#include "window_placement_rule.h"

// Qt Test finds a test's table by name, so a slot and its _data partner must be renamed together.
class TestRules : public QObject {
    Q_OBJECT
private slots:
    void folderForDisplay_data();
    void folderForDisplay();
    void transparencyRule_data();
    void transparencyRule();
    void dragRule_data();
    void dragRule();
    void firstWindowPosition_data();
    void firstWindowPosition();
};

void TestRules::transparencyRule_data()
{
    QTest::addColumn<QList<int>>("key");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QList<int>>("pixel");
    QTest::addColumn<bool>("transparent");
    const QList<int> grey{128, 128, 128};
    QTest::newRow("exact grey") << grey << 0 << grey << true;
    // This row and the next two move one channel each by a single step, so a rule that skipped a
    // channel would fail one of them.
    QTest::newRow("red one above") << grey << 0 << QList<int>{129, 128, 128} << false;
    QTest::newRow("green one below") << grey << 0 << QList<int>{128, 127, 128} << false;
    QTest::newRow("blue one above") << grey << 0 << QList<int>{128, 128, 129} << false;
    QTest::newRow("black") << grey << 0 << QList<int>{0, 0, 0} << false;
    // The differences are 2, -2 and 1: the tolerance holds for each channel by itself, in both
    // directions, and its limit is included. In the next row red differs by 3 and that alone
    // decides.
    QTest::newRow("within tolerance") << grey << 2 << QList<int>{130, 126, 129} << true;
    QTest::newRow("one past tolerance") << grey << 2 << QList<int>{131, 128, 128} << false;
    // No channel can differ from 128 by more than 128, so 300 takes in every colour. Cut to a
    // byte, 300 would become 44 and this pixel would fail.
    QTest::newRow("tolerance beyond the range") << grey << 300 << QList<int>{0, 255, 7} << true;
}

void TestRules::transparencyRule()
{
    QFETCH(QList<int>, key);
    QFETCH(int, tolerance);
    QFETCH(QList<int>, pixel);
    QFETCH(bool, transparent);
    QCOMPARE(
        IsTransparentPixel({pixel[0], pixel[1], pixel[2]}, {key[0], key[1], key[2]}, tolerance),
        transparent);
}

void TestRules::dragRule_data()
{
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("no motion") << QPoint(100, 100) << QPoint(30, 40) << QPoint(30, 40)
                               << QPoint(100, 100);
    // The window moves by pointer minus origin: 100 + 45 - 30 = 115 across and 100 + 60 - 40 = 120
    // down.
    QTest::newRow("right and down")
        << QPoint(100, 100) << QPoint(45, 60) << QPoint(30, 40) << QPoint(115, 120);
    QTest::newRow("left and up") << QPoint(100, 100) << QPoint(10, 5) << QPoint(30, 40)
                                 << QPoint(80, 65);
    // 5 + 0 - 30 = -25 and 5 + 0 - 40 = -35: the position is not held to the screen, so a window
    // can be dragged partly off it.
    QTest::newRow("past the screen edge")
        << QPoint(5, 5) << QPoint(0, 0) << QPoint(30, 40) << QPoint(-25, -35);
}

void TestRules::dragRule()
{
    QFETCH(QPoint, window);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, moved);
    QCOMPARE(DraggedWindowPosition(window, pointer, origin), moved);
}

void TestRules::firstWindowPosition_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("position");
    // The window of 425 x 170 with its close button at 383,25, 16 x 15.
    QTest::newRow("large screen: centred") << QRect(0, 0, 1024, 768) << QPoint(299, 299);
    // The screen's own left edge is added: 1024 + (1280 - 425) / 2 gives 1451.
    QTest::newRow("second screen: centred on it")
        << QRect(1024, 0, 1280, 1024) << QPoint(1451, 427);
    // Centred, x would be about -53 and the button would end at 346, past 320. Its right edge is
    // at 383 + 16 = 399 in the window, so x becomes 320 - 399 = -79.
    QTest::newRow("narrower than the window: close button at the right edge")
        << QRect(0, 0, 320, 200) << QPoint(-79, 15);
    // Centred, y would be -75 and the button's top at -50. With y = -25 the top is at 0, and its
    // 15 rows fit in the 20.
    QTest::newRow("lower than the window: close button at the top edge")
        << QRect(0, 0, 640, 20) << QPoint(107, -25);
    // The button of 16 x 15 cannot fit in 10 x 10, so the window stays centred. (10 - 425) / 2 is
    // -207.5 and gives -208: halves round down, not towards zero.
    QTest::newRow("smaller than the button: centred") << QRect(0, 0, 10, 10) << QPoint(-208, -80);
}

// The window opens centred, with its close button on the screen whenever
// the screen can show it.
void TestRules::firstWindowPosition()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, position);
    QCOMPARE(FirstWindowPosition(screen, QSize(425, 170), QRect(383, 25, 16, 15)), position);
}

void TestRules::folderForDisplay_data()
{
    // Qt Test stores a plain literal in a row as a QString read from UTF-8, which fits these
    // columns.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the home itself") << "/home/ann"
                                     << "/home/ann"
                                     << "~";
    QTest::newRow("under the home") << "/home/ann/apply"
                                    << "/home/ann"
                                    << "~/apply";
    // The home must end at a slash or at the end of the path; a bare prefix test would give ~2/x.
    QTest::newRow("a name that only begins like the home") << "/home/ann2/x"
                                                           << "/home/ann"
                                                           << "/home/ann2/x";
    QTest::newRow("outside the home") << "/srv/forms"
                                      << "/home/ann"
                                      << "/srv/forms";
    // Each absolute path begins with /, so a home of / shortens nothing. An empty home, in the
    // next row, begins every path and is likewise ignored.
    QTest::newRow("the home as /") << "/srv"
                                   << "/"
                                   << "/srv";
    QTest::newRow("no home") << "/srv"
                             << ""
                             << "/srv";
    // Both steps apply to one path: the home becomes ~ and the newline becomes a question mark.
    QTest::newRow("a newline") << "/home/ann/a\nb"
                               << "/home/ann"
                               << "~/a?b";
    // Each control character gives one question mark, while the printable ]0;x between them stays.
    QTest::newRow("ESC and DEL") << "/tmp/\x1b]0;x\x07\x7f"
                                 << "/home/ann"
                                 << "/tmp/?]0;x??";
    // The character is joined in as a QChar: in a literal, \x9b followed by b would be read as one
    // longer hex escape.
    QTest::newRow("C1") << QString("/tmp/a") + QChar(0x9b) + "b"
                        << "/home/ann"
                        << "/tmp/a?b";
    QTest::newRow("a right-to-left override") << QString("/tmp/") + QChar(0x202e) + "ppa"
                                              << "/home/ann"
                                              << "/tmp/?ppa";
    // Letters outside ASCII stay as they are; only characters that control the display are
    // replaced.
    QTest::newRow("letters of other scripts") << "/home/ann/Zoë 申请"
                                              << "/home/ann"
                                              << "~/Zoë 申请";
}

void TestRules::folderForDisplay()
{
    QFETCH(QString, folder);
    QFETCH(QString, home);
    QFETCH(QString, shown);
    QCOMPARE(FolderForDisplay(folder, home), shown);
}

// No application object is made, which is enough as long as the rules stay plain functions on
// values.
QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
