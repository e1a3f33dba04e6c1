#pragma once
// The window shape: the rounded panel, and the key grey everywhere else.

#include <QImage>
#include <QPainterPath>

QPainterPath panelPath();

// Alpha of each pixel = how much of it the panel covers (0 = outside).
QImage panelCoverage();

// Turns the artwork into the final skin: a pixel the panel covers at least
// half of is kept, every other one is exactly key grey, and no kept pixel is.
// The kept pixels along the cut form a hard one-pixel edge in the frame's
// mid-tone (halfway between its dark rim and its light line): neither a black
// outline on a light desktop nor a bright one on a dark desktop.
QImage keyOutsidePanel(const QImage& art);

// The edge colour at a point of the panel's outline.
QColor edgeColourAt(QPointF at);
