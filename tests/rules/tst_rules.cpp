#include <QtTest>

#include "drag_rule.h"
#include "transparency_rule.h"

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void transparencyRule_data();
    void transparencyRule();
    void dragRule_data();
    void dragRule();
};

void TestRules::transparencyRule_data()
{
    QTest::addColumn<QList<int>>("key");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QList<int>>("pixel");
    QTest::addColumn<bool>("transparent");
    const QList<int> grey{128, 128, 128};
    QTest::newRow("exact grey") << grey << 0 << grey << true;
    QTest::newRow("red one above") << grey << 0 << QList<int>{129, 128, 128} << false;
    QTest::newRow("green one below") << grey << 0 << QList<int>{128, 127, 128} << false;
    QTest::newRow("blue one above") << grey << 0 << QList<int>{128, 128, 129} << false;
    QTest::newRow("black") << grey << 0 << QList<int>{0, 0, 0} << false;
    QTest::newRow("within tolerance") << grey << 2 << QList<int>{130, 126, 129} << true;
    QTest::newRow("one past tolerance") << grey << 2 << QList<int>{131, 128, 128} << false;
    QTest::newRow("clamped at 0") << QList<int>{1, 1, 1} << 5 << QList<int>{0, 6, 0} << true;
    QTest::newRow("clamped at 0, past") << QList<int>{1, 1, 1} << 5 << QList<int>{0, 7, 0} << false;
    QTest::newRow("clamped at 255")
        << QList<int>{254, 254, 254} << 5 << QList<int>{255, 249, 255} << true;
    QTest::newRow("clamped at 255, past")
        << QList<int>{254, 254, 254} << 5 << QList<int>{255, 248, 255} << false;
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
    QTest::newRow("right and down")
        << QPoint(100, 100) << QPoint(45, 60) << QPoint(30, 40) << QPoint(115, 120);
    QTest::newRow("left and up") << QPoint(100, 100) << QPoint(10, 5) << QPoint(30, 40)
                                 << QPoint(80, 65);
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

QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
