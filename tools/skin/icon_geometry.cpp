/*
 * Builds the icon as a list of shapes, painted from back to front: plate, rim, horizon line, then
 * the V as shadow, outline and filled letter. The three V layers share one set of corner points
 * and differ only in offset and paint.
 */
#include "icon_geometry.h"

#include "palette.h"

namespace {

// A single stop marks the gradient as solid, so its end points are not used when painting.
IconGradient solid(QColor colour)
{
    return {{0, 0}, {0, 0}, {{0.0, colour}}};
}

// The same chrome as the group name on the skin.
IconGradient chrome(double top, double bottom)
{
    return {{0, top},
            {0, bottom},
            {{0.00, QColor(255, 255, 255)},
             {0.46, QColor(170, 228, 255)},
             {0.50, QColor(40, 70, 170)},
             {0.62, QColor(90, 90, 220)},
             {1.00, QColor(240, 170, 255)}}};
}

std::vector<QPointF> letterV(QPointF offset)
{
    // Corners run clockwise from the top left and mirror about x = 128, the canvas middle: 46
    // pairs with 210, 104 with 152.
    const std::vector<QPointF> outline{{46, 50},  {100, 50},  {128, 146}, {156, 50},
                                       {210, 50}, {152, 208}, {104, 208}};
    std::vector<QPointF> moved;
    for (const QPointF& p : outline)
        moved.push_back(p + offset);
    return moved;
}

} // namespace

IconGeometry velmoranIcon()
{
    IconGeometry icon;

    IconShape plate;
    plate.kind = IconShape::Kind::RoundedRect;
    plate.rect = {8, 8, 240, 240};
    plate.radius = 52;
    plate.fill = IconGradient{
        {8, 8},
        {248, 248},
        {{0.0, QColor(40, 22, 96)}, {0.5, Palette::deepBlue}, {1.0, QColor(4, 40, 54)}}};
    icon.shapes.push_back(plate);

    IconShape rim;
    rim.kind = IconShape::Kind::RoundedRect;
    rim.rect = {18, 18, 220, 220};
    rim.radius = 42;
    rim.stroke =
        IconGradient{{18, 18},
                     {238, 238},
                     {{0.0, Palette::cyan}, {0.5, QColor(120, 130, 255)}, {1.0, Palette::magenta}}};
    rim.strokeWidth = 6;
    icon.shapes.push_back(rim);

    IconShape horizon;
    horizon.kind = IconShape::Kind::Line;
    horizon.points = {{34, 180}, {222, 180}};
    horizon.stroke =
        IconGradient{{34, 0}, {222, 0}, {{0.0, Palette::magenta}, {1.0, Palette::violet}}};
    horizon.strokeWidth = 6;
    horizon.opacity = 0.8;
    icon.shapes.push_back(horizon);

    IconShape shadow;
    shadow.points = letterV({6, 8});
    shadow.fill = solid(QColor(0, 0, 12));
    shadow.opacity = 0.6;
    icon.shapes.push_back(shadow);

    IconShape outline;
    outline.points = letterV({0, 0});
    outline.stroke = solid(QColor(6, 4, 26));
    // Half of the 12 lies inside the V and is covered by the letter added next, leaving 6 units of
    // dark edge.
    outline.strokeWidth = 12;
    icon.shapes.push_back(outline);

    IconShape letter;
    letter.points = letterV({0, 0});
    // Spans the V's own height, so the dark band starts at 50 + 0.5 * 158 = 129.
    letter.fill = chrome(50, 208);
    icon.shapes.push_back(letter);

    return icon;
}
