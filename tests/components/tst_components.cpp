#include <QtTest>

#include "jpeg_picture.h"
#include "skin_shape.h"

class TestComponents : public QObject {
    Q_OBJECT
private slots:
    void shapeKeepsExactlyTheOtherPixels();
    void softenedOutlineSmoothsOnlySteps();
    void brokenJpegIsAnErrorNotAnExit_data();
    void brokenJpegIsAnErrorNotAnExit();
};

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

// A translucent window's edge: a diagonal step is softened, a straight edge
// and the inside stay opaque, and nothing cut out comes back.
void TestComponents::softenedOutlineSmoothsOnlySteps()
{
    // A staircase: row y keeps x = 0 .. 6 - y, the rest is grey.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x <= 6 - y; ++x)
            picture.setPixelColor(x, y, QColor(20, 30, 90));
    const QImage soft = SoftenedOutline(CutOutPicture(picture, QColor(128, 128, 128), 0));
    QCOMPARE(qAlpha(soft.pixel(7, 0)), 0);   // cut out
    QCOMPARE(qAlpha(soft.pixel(1, 1)), 255); // inside
    QCOMPARE(qAlpha(soft.pixel(0, 3)), 255); // the straight left edge
    for (int y = 1; y < 5; ++y) {            // the step's outer corners
        const int alpha = qAlpha(soft.pixel(6 - y, y));
        QVERIFY2(alpha > 0 && alpha < 255, qPrintable(QString::number(alpha)));
    }
    QVERIFY(qAbs(soft.pixelColor(4, 2).red() - 20) <= 1); // the colour kept, only clearer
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
