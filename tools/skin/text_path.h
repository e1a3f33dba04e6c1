#pragma once
// Lettering as outlines: drawn as paths they stroke, glow and fill like any shape.

#include <QPainterPath>
#include <QPointF>

class QFont;
class QString;

// The text with its baseline starting at origin.
QPainterPath textPath(const QString& text, const QFont& font, QPointF origin);

// The text centred horizontally on centreX, baseline at baseline.
QPainterPath centredTextPath(const QString& text, const QFont& font, double centreX,
                             double baseline);

// The text centred on centre: across by its ink, up and down by its capital
// height, so words with and without descenders share one baseline.
QPainterPath textPathCentredOn(const QString& text, const QFont& font, QPointF centre);
