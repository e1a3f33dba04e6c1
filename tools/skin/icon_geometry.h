#pragma once
// The icon as plain shapes on a 256 x 256 canvas; both the SVG and the PNGs
// are made from this one description so they cannot drift apart.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

// A linear gradient in canvas units; a single stop means a plain colour.
struct IconGradient {
    QPointF from;
    QPointF to;
    std::vector<std::pair<double, QColor>> stops;

    bool isSolid() const { return stops.size() == 1; }
};

struct IconShape {
    enum class Kind { RoundedRect, Polygon, Line };
    Kind kind = Kind::Polygon;
    QRectF rect;                 // RoundedRect
    double radius = 0.0;         // RoundedRect
    std::vector<QPointF> points; // Polygon, Line (two points)
    std::optional<IconGradient> fill;
    std::optional<IconGradient> stroke;
    double strokeWidth = 0.0;
    double opacity = 1.0;
};

struct IconGeometry {
    static constexpr double canvas = 256.0;
    std::vector<IconShape> shapes; // painted in order
};

IconGeometry velmoranIcon();
