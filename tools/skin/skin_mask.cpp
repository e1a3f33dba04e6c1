#include "skin_mask.h"

#include "layout.h"
#include "palette.h"

#include <QPainter>

QPainterPath panelPath()
{
    QPainterPath path;
    path.addRoundedRect(SkinLayout::panel, SkinLayout::panelRadius, SkinLayout::panelRadius);
    return path;
}

QImage panelCoverage()
{
    QImage coverage(SkinLayout::size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter p(&coverage);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(panelPath(), Qt::white);
    return coverage;
}

namespace {

int mix(int from, int to, int weight)
{
    return (from * weight + to * (255 - weight) + 127) / 255;
}

QRgb insideColour(QRgb art, int coverage)
{
    const QColor rim = Palette::rim;
    int r = mix(qRed(art), rim.red(), coverage);
    const int g = mix(qGreen(art), rim.green(), coverage);
    const int b = mix(qBlue(art), rim.blue(), coverage);
    const QColor key = Palette::key;
    // The key colour inside would punch a hole in the window.
    if (r == key.red() && g == key.green() && b == key.blue())
        ++r;
    return qRgb(r, g, b);
}

} // namespace

QImage keyOutsidePanel(const QImage& art)
{
    const QImage coverage = panelCoverage();
    const QImage source = art.convertToFormat(QImage::Format_RGB32);
    QImage out(SkinLayout::size, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* cov = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(cov[x]);
            dst[x] = a == 0 ? Palette::key.rgb() : insideColour(src[x], a);
        }
    }
    return out;
}
