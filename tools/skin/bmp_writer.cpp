/*
 * Builds a bitmap in memory: 54 bytes of headers, then the pixels as blue, green, red. Sizes are
 * worked out first because the headers state them before any pixel is written. The two put helpers
 * append numbers low byte first, as the format requires, whatever the machine's own byte order.
 */
#include "bmp_writer.h"

#include <QImage>

#include <cstdint>

namespace {

void putU16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

void putU32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((v >> shift) & 0xff));
}

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    // RGB32 gives one QRgb per pixel for the loop below, whatever format came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint32_t>(rgb.width());
    const auto height = static_cast<std::uint32_t>(rgb.height());
    // Rounds up to a multiple of four: width 425 needs 1275 bytes, and 1278 with the low two bits
    // cleared is 1276, so one pad byte follows.
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    constexpr std::uint32_t headers = 14 + 40;
    const std::uint32_t pixelBytes = stride * height;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(headers + pixelBytes));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    putU32(out, headers + pixelBytes);
    putU16(out, 0);
    putU16(out, 0);
    putU32(out, headers);
    // BITMAPINFOHEADER
    putU32(out, 40);
    putU32(out, width);
    putU32(out, height); // positive: rows stored bottom-up
    putU16(out, 1);      // planes
    putU16(out, 24);     // bits per pixel
    putU32(out, 0);      // BI_RGB
    putU32(out, pixelBytes);
    putU32(out, 2835); // 72 dpi
    putU32(out, 2835);
    putU32(out, 0);
    putU32(out, 0);

    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
        }
        for (std::uint32_t pad = width * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}
