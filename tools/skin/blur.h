#pragma once
// Soft blur for glows; our own so the result is the same on every machine.

class QImage;

// Blurs a premultiplied ARGB32 image in place: three box passes each way,
// which comes close to a Gaussian of the given radius.
void blurImage(QImage& image, int radius);
