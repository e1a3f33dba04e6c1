#include <QtTest>

#include "drag_rule.h"
#include "jpeg_picture.h"
#include "skin_shape.h"

class TestComponents : public QObject {
    Q_OBJECT
private slots:
    void transparencyRule_data();
    void transparencyRule();
    void shapeKeepsExactlyTheOtherPixels();
    void dragRule_data();
    void dragRule();
    void brokenJpegIsAnErrorNotAnExit_data();
    void brokenJpegIsAnErrorNotAnExit();
};

void TestComponents::transparencyRule_data()
{
    QTest::addColumn<QColor>("key");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<bool>("transparent");
    const QColor grey(128, 128, 128);
    QTest::newRow("exact grey") << grey << 0 << grey << true;
    QTest::newRow("red one above") << grey << 0 << QColor(129, 128, 128) << false;
    QTest::newRow("green one below") << grey << 0 << QColor(128, 127, 128) << false;
    QTest::newRow("blue one above") << grey << 0 << QColor(128, 128, 129) << false;
    QTest::newRow("black") << grey << 0 << QColor(0, 0, 0) << false;
    QTest::newRow("within tolerance") << grey << 2 << QColor(130, 126, 129) << true;
    QTest::newRow("one past tolerance") << grey << 2 << QColor(131, 128, 128) << false;
    QTest::newRow("clamped at 0") << QColor(1, 1, 1) << 5 << QColor(0, 6, 0) << true;
    QTest::newRow("clamped at 0, past") << QColor(1, 1, 1) << 5 << QColor(0, 7, 0) << false;
    QTest::newRow("clamped at 255") << QColor(254, 254, 254) << 5 << QColor(255, 249, 255) << true;
    QTest::newRow("clamped at 255, past") << QColor(254, 254, 254) << 5 << QColor(255, 248, 255) << false;
    QTest::newRow("tolerance beyond the range") << grey << 300 << QColor(0, 255, 7) << true;
}

void TestComponents::transparencyRule()
{
    QFETCH(QColor, key);
    QFETCH(int, tolerance);
    QFETCH(QColor, pixel);
    QFETCH(bool, transparent);
    QCOMPARE(IsTransparentPixel(pixel.rgb(), key, tolerance), transparent);
}

void TestComponents::shapeKeepsExactlyTheOtherPixels()
{
    // A grey picture with a ring, a hole in the ring and a pixel that is
    // nearly grey.
    QImage picture(9, 7, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 7; ++x)
            picture.setPixelColor(x, y, QColor(20, 30, 90));
    picture.setPixelColor(4, 3, QColor(128, 128, 128));
    picture.setPixelColor(0, 0, QColor(128, 128, 127));

    const QRegion shape = ShapeOfPicture(picture, QColor(128, 128, 128), 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(shape.contains(QPoint(x, y)), picture.pixel(x, y) != qRgb(128, 128, 128));

    const QImage cut = CutOutPicture(picture, QColor(128, 128, 128), 0);
    QCOMPARE(qAlpha(cut.pixel(4, 3)), 0);
    QCOMPARE(qAlpha(cut.pixel(1, 1)), 255);
}

void TestComponents::dragRule_data()
{
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("no motion") << QPoint(100, 100) << QPoint(30, 40) << QPoint(30, 40) << QPoint(100, 100);
    QTest::newRow("right and down") << QPoint(100, 100) << QPoint(45, 60) << QPoint(30, 40) << QPoint(115, 120);
    QTest::newRow("left and up") << QPoint(100, 100) << QPoint(10, 5) << QPoint(30, 40) << QPoint(80, 65);
    QTest::newRow("past the screen edge") << QPoint(5, 5) << QPoint(0, 0) << QPoint(30, 40) << QPoint(-25, -35);
}

void TestComponents::dragRule()
{
    QFETCH(QPoint, window);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, moved);
    QCOMPARE(DraggedWindowPosition(window, pointer, origin), moved);
}

void TestComponents::brokenJpegIsAnErrorNotAnExit_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a jpeg") << QByteArray("BM this is a bitmap header");
    QTest::newRow("cut short") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
}

void TestComponents::brokenJpegIsAnErrorNotAnExit()
{
    QFETCH(QByteArray, data);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DecodeJpeg(data));
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
