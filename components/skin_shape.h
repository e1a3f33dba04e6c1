#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

// A pixel is cut out of the window when each of its red, green and blue
// components lies within +-tolerance of the transparent colour's, with the
// bounds clamped to 0..255.
bool IsTransparentPixel(QRgb pixel, QColor transparent, int tolerance);

// The visible, clickable part of a window shaped by the picture: every pixel
// that is not transparent.
QRegion ShapeOfPicture(const QImage& picture, QColor transparent, int tolerance);

// The picture with its cut-out pixels fully transparent, for platforms that
// draw the window's shape from its alpha channel.
QImage CutOutPicture(const QImage& picture, QColor transparent, int tolerance);
