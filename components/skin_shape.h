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

// `cut` (from CutOutPicture) with the kept pixels along the cut made partly
// clear where the cut steps diagonally, so a curved or slanted edge reads
// smooth against whatever lies under a translucent window. Straight edges
// stay opaque and no cut-out pixel comes back.
QImage SoftenedOutline(const QImage& cut);
