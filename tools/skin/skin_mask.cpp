/*
 * Cuts the artwork to the window shape with a hard edge. panelCoverage draws the panel
 * antialiased, keyOutsidePanel turns that coverage into a yes or no for each pixel, and then
 * writes the key colour, the edge colour or the art. Both outline and coverage come from
 * panelPath, so frame and cut agree.
 */
#include "skin_mask.h"

#include "layout.h"
#include "palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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

constexpr int HalfCovered = 128;
constexpr double LightShare = 0.6; // of the light line in the edge's mid-tone

QColor mixed(QColor from, QColor to, double share)
{
    const auto channel = [&](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Moves an exact match one step in red, to 129, 128, 128; the alpha byte is ignored in the
// comparison.
QRgb notKey(QRgb c)
{
    // The key colour inside would punch a hole in the window.
    return (c & 0xFFFFFF) == (Palette::key.rgb() & 0xFFFFFF)
               ? qRgb(qRed(c) + 1, qGreen(c), qBlue(c))
               : c;
}

} // namespace

QColor edgeColourAt(QPointF at)
{
    const QRectF panel = SkinLayout::panel;
    const QPointF along = panel.bottomRight() - panel.topLeft();
    const QPointF from = at - panel.topLeft();
    // Projects the point onto the panel's diagonal: 0 at the top left, 1 at the bottom right. At t
    // = 0.25 the light is halfway from cyan to the middle colour, about 105, 175, 255.
    const double t = std::clamp((from.x() * along.x() + from.y() * along.y()) /
                                    (along.x() * along.x() + along.y() * along.y()),
                                0.0, 1.0);
    const QColor light = t < 0.5 ? mixed(Palette::cyan, Palette::rimLightMiddle, 2 * t)
                                 : mixed(Palette::rimLightMiddle, Palette::magenta, 2 * t - 1);
    return mixed(Palette::rim, light, LightShare);
}

QImage keyOutsidePanel(const QImage& art)
{
    const QImage coverage = panelCoverage();
    // Positions beyond the image count as outside, so a panel touching the border still gets its
    // edge there.
    const auto kept = [&](int x, int y) {
        return coverage.valid(x, y) && qAlpha(coverage.pixel(x, y)) >= HalfCovered;
    };
    // The art must be at least SkinLayout::size, since it is read at the same coordinates as the
    // output.
    const QImage source = art.convertToFormat(QImage::Format_RGB32);
    QImage out(SkinLayout::size, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (!kept(x, y)) {
                out.setPixel(x, y, Palette::key.rgb());
                continue;
            }
            const bool edge =
                !kept(x - 1, y) || !kept(x + 1, y) || !kept(x, y - 1) || !kept(x, y + 1);
            out.setPixel(
                x, y,
                notKey(edge ? edgeColourAt(QPointF(x + 0.5, y + 0.5)).rgb() : source.pixel(x, y)));
        }
    return out;
}
