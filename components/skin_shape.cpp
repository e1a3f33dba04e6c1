#include "skin_shape.h"

#include <algorithm>
#include <vector>

namespace {

// The bounds of the transparent colours, worked out once per picture rather
// than once per pixel: the skin is shaped before the window first shows.
class KeyRange {
public:
    KeyRange(QColor key, int tolerance)
        : low_{Low(key.red(), tolerance), Low(key.green(), tolerance),
               Low(key.blue(), tolerance)},
          high_{High(key.red(), tolerance), High(key.green(), tolerance),
                High(key.blue(), tolerance)}
    {
    }

    bool contains(QRgb pixel) const
    {
        return Within(qRed(pixel), 0) && Within(qGreen(pixel), 1) && Within(qBlue(pixel), 2);
    }

private:
    static int Low(int key, int tolerance) { return std::clamp(key - tolerance, 0, 255); }
    static int High(int key, int tolerance) { return std::clamp(key + tolerance, 0, 255); }
    bool Within(int component, int channel) const
    {
        return component >= low_[channel] && component <= high_[channel];
    }

    int low_[3];
    int high_[3];
};

}  // namespace

bool IsTransparentPixel(QRgb pixel, QColor transparent, int tolerance)
{
    return KeyRange(transparent, tolerance).contains(pixel);
}

QRegion ShapeOfPicture(const QImage& picture, QColor transparent, int tolerance)
{
    const KeyRange key(transparent, tolerance);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // One rectangle per run of kept pixels in a row: already in the
    // y-then-x banded order that QRegion::setRects expects.
    std::vector<QRect> runs;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            while (x < rgb.width() && key.contains(row[x]))
                ++x;
            const int start = x;
            while (x < rgb.width() && !key.contains(row[x]))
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
