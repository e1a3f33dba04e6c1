// The pictures as a pixel artist checks them: the skin's outermost ring reads
// on light and dark desktops alike, every button's word or X stands out from
// what lies around it in every state, and the small icons sit on the pixel grid.
#include <QColor>
#include <QImage>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString Resources = QStringLiteral(RESOURCES_DIR);

// WCAG relative luminance, 0..1.
double luminance(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::size_t(std::lround(share * double(values.size() - 1)))];
}

bool isKey(QRgb c)
{
    return (c & 0xFFFFFF) == 0x808080;
}

// Skin pixels that are kept but touch a cut-out one: the window's outline.
std::vector<QPoint> outerRing(const QImage& skin)
{
    std::vector<QPoint> ring;
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x) {
            if (isKey(skin.pixel(x, y)))
                continue;
            bool edge = x == 0 || y == 0 || x == skin.width() - 1 || y == skin.height() - 1;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                edge = edge || (skin.valid(x + d.x(), y + d.y()) &&
                                isKey(skin.pixel(x + d.x(), y + d.y())));
            if (edge)
                ring.push_back({x, y});
        }
    return ring;
}

// The lightest part of the middle of a button is its word or X; what lies
// within two pixels around it is the ground it must stand out from.
struct InkAndGround {
    double ink = 0;
    double ground = 0;
};

InkAndGround inkAndGround(const QImage& picture, const QRect& middle)
{
    std::vector<double> all;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            all.push_back(luminance(picture.pixel(x, y)));
    const double core = percentile(all, 0.97);
    const auto isInk = [&](int x, int y) { return luminance(picture.pixel(x, y)) >= 0.6 * core; };
    std::vector<double> ink, ground;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (isInk(x, y)) {
                ink.push_back(luminance(picture.pixel(x, y)));
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = middle.contains(x + dx, y + dy) && isInk(x + dx, y + dy);
            if (near)
                ground.push_back(luminance(picture.pixel(x, y)));
        }
    return {percentile(ink, 0.5), percentile(ground, 0.5)};
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void skinOutlineSitsOnLightAndDarkDesktops();
    void buttonInkStandsOut_data();
    void buttonInkStandsOut();
    void smallIconsSitOnThePixelGrid_data();
    void smallIconsSitOnThePixelGrid();
};

// The cut stays exactly the non-grey pixels; the ring just inside it is a
// mid-tone, neither a black line on white nor a glow on black.
void TestPictures::skinOutlineSitsOnLightAndDarkDesktops()
{
    constexpr double Darkest = 0.06;  // 2.5:1 against black at least
    constexpr double Lightest = 0.40; // 2.2:1 against white at least
    const QImage skin(Resources + "/skin/skin.bmp");
    QVERIFY(!skin.isNull());
    const std::vector<QPoint> ring = outerRing(skin);
    QVERIFY(ring.size() > 1000);
    double onWhite = 0, onBlack = 0;
    int outside = 0;
    QPoint first;
    for (const QPoint p : ring) {
        const double l = luminance(skin.pixel(p));
        onWhite += 1.0 - l;
        onBlack += l;
        if ((l < Darkest || l > Lightest) && outside++ == 0)
            first = p;
    }
    qInfo("outline: %zu pixels, mean luminance %.3f, %d outside %.2f..%.2f", ring.size(),
          onBlack / double(ring.size()), outside, Darkest, Lightest);
    QVERIFY2(outside == 0, qPrintable(QStringLiteral("%1 ring pixels out of range, first %2,%3")
                                          .arg(outside)
                                          .arg(first.x())
                                          .arg(first.y())));
}

void TestPictures::buttonInkStandsOut_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("middle");
    const QRect word(8, 6, 68, 21); // where a big button's word lies
    const QRect cross(3, 3, 10, 9); // the close button's X
    for (const char* button : {"begin", "next", "finish", "close"})
        for (const char* state : {"normal", "hover", "pressed"}) {
            const QString name = QStringLiteral("%1_%2").arg(button, state);
            QTest::newRow(qPrintable(name))
                << Resources + "/buttons/" + name + ".jpg"
                << (QString::fromLatin1(button) == "close" ? cross : word);
        }
}

// WCAG AA asks 4.5:1 between text and what it stands on.
void TestPictures::buttonInkStandsOut()
{
    QFETCH(QString, picture);
    QFETCH(QRect, middle);
    const QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    const InkAndGround m = inkAndGround(image, middle);
    const double ratio = contrast(m.ink, m.ground);
    qInfo("%s: %.2f:1", qPrintable(picture.section('/', -1)), ratio);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio, 'f', 2) + ":1"));
}

void TestPictures::smallIconsSitOnThePixelGrid_data()
{
    QTest::addColumn<int>("pixels");
    for (int pixels : {16, 24, 48})
        QTest::newRow(qPrintable(QString::number(pixels))) << pixels;
}

// The plate's straight edges fall on whole pixels (opaque inside, clear
// outside, nothing half-covered between), and the rim light just inside
// them is at least a pixel wide, so it shows at full strength.
void TestPictures::smallIconsSitOnThePixelGrid()
{
    QFETCH(int, pixels);
    const QImage icon = QImage(Resources + QStringLiteral("/icon/velmoran-%1.png").arg(pixels))
                            .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!icon.isNull());
    const int mid = pixels / 2;
    const auto alphaAt = [&](int x, int y) { return qAlpha(icon.pixel(x, y)); };
    // Walk in from the middle of each side.
    const QPoint sides[] = {{mid, 0}, {mid, pixels - 1}, {0, mid}, {pixels - 1, mid}};
    const QPoint inward[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (int s = 0; s < 4; ++s) {
        QPoint p = sides[s];
        while (alphaAt(p.x(), p.y()) == 0)
            p += inward[s];
        QVERIFY2(alphaAt(p.x(), p.y()) == 255,
                 qPrintable(QStringLiteral("side %1: the edge pixel at %2,%3 has alpha %4")
                                .arg(s)
                                .arg(p.x())
                                .arg(p.y())
                                .arg(alphaAt(p.x(), p.y()))));
        int brightest = 0;
        for (int step = 0; step < std::max(2, pixels / 8); ++step, p += inward[s]) {
            const QRgb c = icon.pixel(p);
            brightest = std::max({brightest, qRed(c), qGreen(c), qBlue(c)});
        }
        QVERIFY2(
            brightest >= 200,
            qPrintable(QStringLiteral("side %1: the rim reaches only %2").arg(s).arg(brightest)));
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
