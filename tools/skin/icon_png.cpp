#include "icon_png.h"

#include "icon_geometry.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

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
        path.closeSubpath();
        break;
    }
    return path;
}

} // namespace

QImage renderIcon(const IconGeometry& icon, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / IconGeometry::canvas, pixels / IconGeometry::canvas);
    for (const IconShape& s : icon.shapes) {
        const QPainterPath path = pathFor(s);
        p.setOpacity(s.opacity);
        if (s.fill)
            p.fillPath(path, brushFor(*s.fill));
        if (s.stroke)
            p.strokePath(path, QPen(brushFor(*s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap,
                                    Qt::RoundJoin));
    }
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
