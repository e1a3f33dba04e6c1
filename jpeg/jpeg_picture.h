#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG (JFIF) picture held in memory. Throws std::runtime_error
// with libjpeg's message when the data is not a picture it can read.
QImage DecodeJpeg(const QByteArray& data);
