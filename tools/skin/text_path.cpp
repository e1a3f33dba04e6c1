/*
 * Converts strings to painter paths; the centred variants build on textPath and shift its result
 * into place.
 */
#include "text_path.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

QPainterPath textPath(const QString& text, const QFont& font, QPointF origin)
{
    QPainterPath path;
    path.addText(origin, font, text);
    return path;
}

QPainterPath centredTextPath(const QString& text, const QFont& font, double centreX,
                             double baseline)
{
    QPainterPath path = textPath(text, font, {0.0, baseline});
    path.translate(centreX - path.boundingRect().center().x(), 0.0);
    return path;
}

QPainterPath textPathCentredOn(const QString& text, const QFont& font, QPointF centre)
{
    // y grows downwards, so the baseline goes below the centre: capitals 10 high centred on 50 get
    // baseline 55.
    const double baseline = centre.y() + QFontMetricsF(font).capHeight() / 2.0;
    return centredTextPath(text, font, centre.x(), baseline);
}
