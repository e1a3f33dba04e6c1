#pragma once
// Uncompressed 24-bit Windows bitmap, the format the program's skin loader reads.

#include <QByteArray>

class QImage;

// Bottom-up BGR rows padded to four bytes, BITMAPINFOHEADER, no palette.
QByteArray encodeBmp24(const QImage& image);
