#pragma once
// Baseline JFIF encoding through libjpeg itself, so we control every setting.

#include <QByteArray>

class QImage;

// Throws std::runtime_error with libjpeg's message if encoding fails.
QByteArray encodeJpeg(const QImage& image, int quality);
