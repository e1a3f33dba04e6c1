#pragma once
// The icon rasterised at one pixel size, ready to save as PNG.

#include <QByteArray>
#include <QImage>

struct IconGeometry;

QImage renderIcon(const IconGeometry& icon, int pixels);

QByteArray encodePng(const QImage& image);
