#pragma once
// The window shape: the rounded panel, and the key grey everywhere else.

#include <QImage>
#include <QPainterPath>

QPainterPath panelPath();

// Alpha of each pixel = how much of it the panel covers (0 = outside).
QImage panelCoverage();

// Turns the artwork into the final skin: outside the panel exactly key grey,
// inside never key grey, partly covered edge pixels darkened toward the rim
// colour so the cut-out edge reads as a clean dark line on any desktop.
QImage keyOutsidePanel(const QImage& art);
