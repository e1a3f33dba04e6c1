#include "skin_shape.h"

#include <vector>

#include "transparency_rule.h"

namespace {

Rgb ComponentsOf(QColor colour)
{
    return {colour.red(), colour.green(), colour.blue()};
}

Rgb ComponentsOf(QRgb pixel)
{
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// The rule on the picture's pixels. Without a tolerance, one comparison a
// pixel: the skin is scanned before the window's first paint.
class KeyRange {
public:
    KeyRange(QColor key, int tolerance)
        : range_(ComponentsOf(key), tolerance), exact_(tolerance == 0), key_(key.rgb() & RgbBits)
    {
    }
    bool contains(QRgb pixel) const
    {
        return exact_ ? (pixel & RgbBits) == key_ : range_.contains(ComponentsOf(pixel));
    }

private:
    static constexpr QRgb RgbBits = 0xFFFFFF;
    TransparentRange range_;
    bool exact_;
    QRgb key_;
};

} // namespace

QRegion ShapeOfPicture(const QImage& picture, QColor transparent, int tolerance)
{
    const KeyRange key(transparent, tolerance);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // One rectangle per run of kept pixels in a row: already in the
    // y-then-x banded order that QRegion::setRects expects.
    std::vector<QRect> runs;
    const int width = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && key.contains(row[x]))
                ++x;
            const int start = x;
            while (x < width && !key.contains(row[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion shape;
    shape.setRects(runs.data(), int(runs.size()));
    return shape;
}

QImage CutOutPicture(const QImage& picture, QColor transparent, int tolerance)
{
    const KeyRange key(transparent, tolerance);
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (key.contains(row[x]))
                row[x] = 0;
    }
    return result;
}

QImage SoftenedOutline(const QImage& cut)
{
    QImage result = cut.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto kept = [&cut](int x, int y) {
        return cut.valid(x, y) && qAlpha(cut.pixel(x, y)) > 0;
    };
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            // A kept pixel with the cut beside it and above or below it is
            // the corner of a step; on a straight edge the cut lies on one side.
            const bool cutAcross = !kept(x - 1, y) || !kept(x + 1, y);
            const bool cutAlong = !kept(x, y - 1) || !kept(x, y + 1);
            if (!kept(x, y) || !cutAcross || !cutAlong)
                continue;
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    around += (dx || dy) && kept(x + dx, y + dy);
            QColor colour = result.pixelColor(x, y);
            colour.setAlpha(255 * (around + 1) / 9);
            result.setPixelColor(x, y, colour);
        }
    return result;
}
