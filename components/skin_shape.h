#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

// The visible, clickable part of a window shaped by the picture: every pixel
// that is not transparent (transparency_rule.h).
QRegion ShapeOfPicture(const QImage& picture, QColor transparent, int tolerance);

// The picture with its cut-out pixels fully transparent, for platforms that
// draw the window's shape from its alpha channel.
QImage CutOutPicture(const QImage& picture, QColor transparent, int tolerance);
