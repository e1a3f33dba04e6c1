#include "skin_shape.h"

#include <algorithm>
#include <vector>

namespace {

bool WithinTolerance(int component, int key, int tolerance)
{
    const int low = std::clamp(key - tolerance, 0, 255);
    const int high = std::clamp(key + tolerance, 0, 255);
    return component >= low && component <= high;
}

}  // namespace

bool IsTransparentPixel(QRgb pixel, QColor transparent, int tolerance)
{
    return WithinTolerance(qRed(pixel), transparent.red(), tolerance)
           && WithinTolerance(qGreen(pixel), transparent.green(), tolerance)
           && WithinTolerance(qBlue(pixel), transparent.blue(), tolerance);
}

QRegion ShapeOfPicture(const QImage& picture, QColor transparent, int tolerance)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // One rectangle per run of kept pixels in a row: already in the
    // y-then-x banded order that QRegion::setRects expects.
    std::vector<QRect> runs;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            while (x < rgb.width() && IsTransparentPixel(row[x], transparent, tolerance))
                ++x;
            const int start = x;
            while (x < rgb.width() && !IsTransparentPixel(row[x], transparent, tolerance))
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
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (IsTransparentPixel(row[x], transparent, tolerance))
                row[x] = 0;
    }
    return result;
}
