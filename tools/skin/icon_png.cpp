/*
 * Rasterises the icon's shapes in list order and encodes images as PNG. renderIcon scales the
 * canvas to the wanted size, and at 48 pixels or less first passes a copy of each shape through
 * onPixelGrid so that edges land on whole pixels. pathFor gives the outline and brushFor the
 * paint, used for fill and stroke alike.
 */
#include "icon_png.h"

#include "icon_geometry.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QBrush brushFor(const IconGradient& g)
{
    if (g.isSolid())
        return QBrush(g.stops.front().second);
    QLinearGradient gradient(g.from, g.to);
    for (const auto& [offset, colour] : g.stops)
        gradient.setColorAt(offset, colour);
    return gradient;
}

QPainterPath pathFor(const IconShape& s)
{
    QPainterPath path;
    switch (s.kind) {
    case IconShape::Kind::RoundedRect:
        path.addRoundedRect(s.rect, s.radius, s.radius);
        break;
    case IconShape::Kind::Line:
        path.moveTo(s.points.at(0));
        path.lineTo(s.points.at(1));
        break;
    case IconShape::Kind::Polygon:
        path.addPolygon(QPolygonF(QList<QPointF>(s.points.begin(), s.points.end())));
        // Closes the outline so a stroke gets a proper join at the first corner instead of two
        // caps.
        path.closeSubpath();
        break;
    }
    return path;
}

// Sizes up to this are drawn on the pixel grid, as a pixel artist would.
constexpr int LargestGridSize = 48;

// `shape` moved so that, one pixel being `unit` canvas units, a filled
// rectangle's edges and a stroke's two edges fall on whole pixels, and no
// stroke is thinner than a pixel. The plate grows outward to whole pixels,
// the same on every side, so the icon stays centred.
IconShape onPixelGrid(IconShape shape, double unit)
{
    const auto snap = [unit](double v) { return std::round(v / unit) * unit; };
    if (shape.stroke) {
        // At 32 pixels a unit is 8: a stroke of 6 rounds to one pixel and becomes 8. The lower
        // limit keeps thin strokes from vanishing at small sizes.
        shape.strokeWidth = std::max(1.0, std::round(shape.strokeWidth / unit)) * unit;
        const double half = shape.strokeWidth / 2;
        if (shape.kind == IconShape::Kind::RoundedRect) {
            // The outer edge is snapped and the centre line set back by half the width. With a
            // unit of 8, left 18 gives 14, snapped to 16, plus 4 makes 20.
            const double left = snap(shape.rect.left() - half) + half;
            const double top = snap(shape.rect.top() - half) + half;
            const double right = snap(shape.rect.right() + half) - half;
            const double bottom = snap(shape.rect.bottom() + half) - half;
            shape.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        } else if (shape.kind == IconShape::Kind::Line) {
            // Only the height allows for stroke width, which suits a horizontal line.
            for (QPointF& p : shape.points)
                p = QPointF(snap(p.x()), snap(p.y() - half) + half);
        }
    } else if (shape.kind == IconShape::Kind::RoundedRect) {
        // The left edge sets the inset for the four sides, so the rectangle must be centred on the
        // canvas. Left 8 stays 8 at 32 pixels and becomes 0 at 16, where the plate fills the
        // image.
        const double inset = std::floor(shape.rect.left() / unit) * unit;
        shape.rect = QRectF(inset, inset, IconGeometry::canvas - 2 * inset,
                            IconGeometry::canvas - 2 * inset);
    }
    return shape;
}

} // namespace

QImage renderIcon(const IconGeometry& icon, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / IconGeometry::canvas, pixels / IconGeometry::canvas);
    const double unit = IconGeometry::canvas / pixels;
    for (const IconShape& shape : icon.shapes) {
        const IconShape s = pixels <= LargestGridSize ? onPixelGrid(shape, unit) : shape;
        const QPainterPath path = pathFor(s);
        p.setOpacity(s.opacity);
        if (s.fill)
            p.fillPath(path, brushFor(*s.fill));
        if (s.stroke)
            p.strokePath(path, QPen(brushFor(*s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap,
                                    Qt::RoundJoin));
    }
    // Painting has to finish before the image is converted; the result has straight alpha.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode PNG");
    return bytes;
}
