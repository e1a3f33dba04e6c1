/*
 * Blurs by averaging each pixel with its neighbours, first along the rows and then down the
 * columns. Either way, a line is copied out, run through boxLine three times and written back, so
 * the column pass reads rows that are already blurred. Channels are averaged separately, which
 * works because premultiplied colour already carries its alpha weight.
 */
#include "blur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Pixel = std::array<int, 4>;

Pixel unpack(QRgb p)
{
    return {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
}

QRgb pack(const Pixel& sum, int count)
{
    // Adding half the count rounds to nearest: a sum of 258 over 5 gives (258 + 2) / 5 = 52.
    auto c = [&](int i) { return std::clamp((sum[i] + count / 2) / count, 0, 255); };
    return qRgba(c(1), c(2), c(3), c(0));
}

// One running-sum box pass over a line of pixels; outside the line is transparent.
void boxLine(std::vector<QRgb>& line, int radius)
{
    const int n = static_cast<int>(line.size());
    const int window = 2 * radius + 1;
    // Results go to a second buffer because add() still has to subtract the original value of
    // pixels behind i.
    std::vector<QRgb> out(line.size());
    Pixel sum{};
    auto add = [&](int i, int sign) {
        if (i < 0 || i >= n)
            return;
        const Pixel p = unpack(line[static_cast<size_t>(i)]);
        for (size_t k = 0; k < 4; ++k)
            sum[k] += sign * p[k];
    };
    for (int i = -radius; i <= radius; ++i)
        add(i, 1);
    for (int i = 0; i < n; ++i) {
        // Dividing by the full window even near the ends lets edges fade: with radius 1, the first
        // of a row of 255s becomes 510 / 3 = 170.
        out[static_cast<size_t>(i)] = pack(sum, window);
        add(i - radius, -1);
        add(i + radius + 1, 1);
    }
    line.swap(out);
}

} // namespace

void blurImage(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Three passes of a half-radius box fade out at about the wanted radius.
    const int box = std::max(1, radius / 2);

    std::vector<QRgb> line;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        line.assign(row, row + w);
        for (int pass = 0; pass < 3; ++pass)
            boxLine(line, box);
        std::copy(line.begin(), line.end(), row);
    }
    for (int x = 0; x < w; ++x) {
        line.resize(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            line[static_cast<size_t>(y)] = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        for (int pass = 0; pass < 3; ++pass)
            boxLine(line, box);
        for (int y = 0; y < h; ++y)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = line[static_cast<size_t>(y)];
    }
}
