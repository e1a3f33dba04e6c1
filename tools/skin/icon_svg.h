#pragma once
// The icon written out as a small, font-free SVG document.

#include <QByteArray>

struct IconGeometry;

QByteArray iconSvg(const IconGeometry& icon);
