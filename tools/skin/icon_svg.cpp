/*
 * Turns the shapes into SVG text in one pass that fills two strings: gradient definitions and
 * drawn elements. paintAttributes adds gradients to the first while building the attributes that
 * refer to them, and element puts those attributes on the matching tag. Elements keep the list
 * order, which in SVG is also the painting order.
 */
#include "icon_svg.h"

#include "icon_geometry.h"

#include <QString>
#include <QStringList>

namespace {

QString num(double v)
{
    // QString::number ignores the locale, so the decimal sign stays a point, as SVG needs.
    return QString::number(v, 'g', 6);
}

QString hex(const QColor& c)
{
    // Alpha is not written; transparency reaches the SVG through the shape's opacity.
    return c.name(QColor::HexRgb);
}

QString gradientDef(const QString& id, const IconGradient& g)
{
    // Canvas coordinates, not the shape's bounding box: a horizontal line has a box of zero
    // height, for which box-relative gradients do not work.
    QString out = QStringLiteral("    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                 "x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">\n")
                      .arg(id, num(g.from.x()), num(g.from.y()), num(g.to.x()), num(g.to.y()));
    for (const auto& [offset, colour] : g.stops) {
        out += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                   .arg(num(offset), hex(colour));
    }
    out += QStringLiteral("    </linearGradient>\n");
    return out;
}

// A colour, or a reference to a gradient added to defs.
QString paintValue(const IconGradient& g, const QString& id, QString& defs)
{
    if (g.isSolid())
        return hex(g.stops.front().second);
    defs += gradientDef(id, g);
    return QStringLiteral("url(#%1)").arg(id);
}

QString paintAttributes(const IconShape& s, int index, QString& defs)
{
    QString attrs;
    // SVG fills shapes black by default, so a stroke-only shape needs an explicit none.
    const QString fill = s.fill ? paintValue(*s.fill, QStringLiteral("fill%1").arg(index), defs)
                                : QStringLiteral("none");
    attrs += QStringLiteral(" fill=\"%1\"").arg(fill);
    if (s.stroke) {
        const QString stroke = paintValue(*s.stroke, QStringLiteral("stroke%1").arg(index), defs);
        attrs += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linejoin=\"round\" "
                                "stroke-linecap=\"round\"")
                     .arg(stroke, num(s.strokeWidth));
    }
    if (s.opacity < 1.0)
        attrs += QStringLiteral(" opacity=\"%1\"").arg(num(s.opacity));
    return attrs;
}

QString element(const IconShape& s, const QString& attrs)
{
    switch (s.kind) {
    case IconShape::Kind::RoundedRect:
        return QStringLiteral(
                   "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"%6/>\n")
            .arg(num(s.rect.x()), num(s.rect.y()), num(s.rect.width()), num(s.rect.height()),
                 num(s.radius), attrs);
    case IconShape::Kind::Line:
        return QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>\n")
            .arg(num(s.points.at(0).x()), num(s.points.at(0).y()), num(s.points.at(1).x()),
                 num(s.points.at(1).y()), attrs);
    case IconShape::Kind::Polygon:
        // Polygon is handled after the switch, where its points are joined as x,y pairs with
        // spaces between them.
        break;
    }
    QStringList points;
    for (const QPointF& p : s.points)
        points << num(p.x()) + ',' + num(p.y());
    return QStringLiteral("  <polygon points=\"%1\"%2/>\n").arg(points.join(' '), attrs);
}

} // namespace

QByteArray iconSvg(const IconGeometry& icon)
{
    QString defs;
    QString body;
    int index = 0;
    for (const IconShape& s : icon.shapes) {
        // The index advances for each shape, with or without a gradient, so ids such as fill0 and
        // stroke1 stay unique.
        const QString attrs = paintAttributes(s, index++, defs);
        body += element(s, attrs);
    }
    const QString size = num(IconGeometry::canvas);
    // Passing the three texts in one arg call replaces the markers together, so text already
    // inserted is not searched for markers.
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                       "viewBox=\"0 0 %1 %1\">\n"
                       "  <title>Velmoran Sylphade</title>\n"
                       "  <defs>\n%2  </defs>\n%3</svg>\n")
            .arg(size, defs, body);
    return svg.toUtf8();
}
