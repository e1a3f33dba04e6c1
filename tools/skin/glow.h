#pragma once
// Soft light and shadow: draw shapes into a scratch layer, blur it, lay it down.

#include <QPainter>
#include <QSize>

#include <functional>

using DrawFn = std::function<void(QPainter&)>;

// Draws with `draw` into a transparent layer of `size`, blurs it by `radius`
// and paints it onto `painter` with `mode` at `opacity`.
void paintBlurred(QPainter& painter, QSize size, int radius, const DrawFn& draw,
                  QPainter::CompositionMode mode, double opacity = 1.0);

// An additive glow.
inline void paintGlow(QPainter& painter, QSize size, int radius, const DrawFn& draw,
                      double opacity = 1.0)
{
    paintBlurred(painter, size, radius, draw, QPainter::CompositionMode_Plus, opacity);
}

// A shadow laid over what is there.
inline void paintShadow(QPainter& painter, QSize size, int radius, const DrawFn& draw,
                        double opacity = 1.0)
{
    paintBlurred(painter, size, radius, draw, QPainter::CompositionMode_SourceOver, opacity);
}
