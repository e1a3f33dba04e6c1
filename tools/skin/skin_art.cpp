/*
 * Paints the skin's picture in layers, back to front, on one image. paintSkinArt owns that image
 * and its painter and hands the painter to one helper per layer: first the backdrop, stars, floor
 * and scanlines, then the screen, lettering, button sockets and frame. A later layer covers or
 * tints what lies below, so the order of the calls is part of the design. Pen and brush carry over
 * from one helper to the next, so each helper sets its own before drawing shapes. Positions come
 * mostly from SkinLayout, and fades that need masking are built on a separate transparent image
 * first.
 */
#include "skin_art.h"

#include "fonts.h"
#include "glow.h"
#include "layout.h"
#include "palette.h"
#include "rng.h"
#include "skin_mask.h"
#include "text_path.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// A positive value shrinks the panel by that much on all four sides.
QRectF panelInset(double by)
{
    return SkinLayout::panel.adjusted(by, by, -by, -by);
}

// Fills the whole picture, but past the radius the gradient continues its last stop, which has
// alpha 0, so only the disc is tinted.
void paintRadialLight(QPainter& p, QPointF centre, double radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, colour);
    g.setColorAt(1.0, withAlpha(colour, 0));
    p.fillRect(QRectF(QPointF(0, 0), SkinLayout::size), g);
}

void paintBackdrop(QPainter& p)
{
    QLinearGradient base(0, 0, 0, SkinLayout::size.height());
    base.setColorAt(0.0, QColor(18, 12, 54));
    base.setColorAt(0.5, Palette::deepBlue);
    base.setColorAt(1.0, QColor(4, 24, 40));
    p.fillRect(QRectF(QPointF(0, 0), SkinLayout::size), base);

    paintRadialLight(p, {350, 16}, 190, QColor(110, 34, 160, 120));
    paintRadialLight(p, {40, 168}, 170, QColor(0, 130, 140, 95));
    paintRadialLight(p, {212, 30}, 150, QColor(40, 70, 190, 60));
}

// The fixed seed gives the same sky each time. A skipped star uses two random numbers and a
// painted one four, so changing the excluded areas, or the order of the draws, also moves the
// stars that come after.
void paintStars(QPainter& p)
{
    Lcg rng(0x5e1a0d);
    // The bottom works out as horizonY - 6, and the row draw below takes off 6 more, so stars end
    // about 12 pixels above the horizon.
    const QRectF sky =
        panelInset(6).adjusted(0, 0, 0, -(SkinLayout::panel.bottom() - SkinLayout::horizonY));
    // Keep them off the screen, the horizon and the close button: there they
    // would read as dust.
    const QRectF screen = SkinLayout::screen.adjusted(-4, -3, 4, 8);
    const QRectF close = QRectF(SkinLayout::closeButton).adjusted(-5, -5, 5, 5);
    for (int i = 0; i < 110; ++i) {
        // Snapping to pixel centres keeps a star of radius 0.5 mostly on one pixel instead of
        // smearing it over four.
        const QPointF at(std::floor(rng.between(sky.left(), sky.right())) + 0.5,
                         std::floor(rng.between(sky.top(), sky.bottom() - 6)) + 0.5);
        if (screen.contains(at) || close.contains(at))
            continue;
        // The power makes most stars dim: a draw of 0.5 gives 0.18 and an alpha of 70. Passing the
        // 0.75 limit for a cross takes a draw above about 0.89, so roughly one star in nine gets
        // one.
        const double brightness = std::pow(rng.next(), 2.5);
        const QColor tint = rng.next() < 0.6 ? Palette::ice : Palette::violet;
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tint, static_cast<int>(35 + 200 * brightness)));
        p.drawEllipse(at, 0.5 + 0.4 * brightness, 0.5 + 0.4 * brightness);
        if (brightness > 0.75) {
            // The brightest few get a small cross of light.
            p.setPen(QPen(withAlpha(tint, 70), 1.0));
            p.drawLine(at - QPointF(2.5, 0), at + QPointF(2.5, 0));
            p.drawLine(at - QPointF(0, 2.5), at + QPointF(0, 2.5));
        }
    }
}

// A horizontal colour band fading out at both ends, like an old raster bar.
void paintBar(QPainter& p, double centreY, double halfHeight, QColor colour, double left,
              double right)
{
    QLinearGradient across(left, 0, right, 0);
    across.setColorAt(0.0, withAlpha(colour, 0));
    across.setColorAt(0.2, colour);
    across.setColorAt(0.8, colour);
    across.setColorAt(1.0, withAlpha(colour, 0));

    // The band needs its own transparent image because the fade below multiplies the alpha of
    // everything already there; done directly on p, it would wipe out the layers underneath.
    QImage band(SkinLayout::size, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished band is drawn onto p.
        QPainter bp(&band);
        bp.fillRect(QRectF(left, centreY - halfHeight, right - left, 2 * halfHeight), across);
        QLinearGradient down(0, centreY - halfHeight, 0, centreY + halfHeight);
        down.setColorAt(0.0, QColor(0, 0, 0, 0));
        down.setColorAt(0.5, QColor(0, 0, 0, 255));
        down.setColorAt(1.0, QColor(0, 0, 0, 0));
        // DestinationIn keeps the band's colour and multiplies its alpha by the gradient's, so the
        // black in these stops never shows. The result fades both across and down.
        bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        bp.fillRect(QRectF(QPointF(0, 0), SkinLayout::size), down);
    }
    p.save();
    // Plus adds the band's light to what is there. The restore matters, since later layers expect
    // normal blending.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.drawImage(0, 0, band);
    p.restore();
}

void paintGridFloor(QPainter& p)
{
    const double horizon = SkinLayout::horizonY;
    const double bottom = SkinLayout::size.height();
    // The vanishing point lies 26 pixels above the horizon and the clip below hides that part, so
    // the lines are already spread apart where they first appear.
    const QPointF vanish(SkinLayout::panel.center().x(), horizon - 26);

    QImage grid(SkinLayout::size, QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::transparent);
    {
        QPainter gp(&grid);
        gp.setRenderHint(QPainter::Antialiasing);
        gp.setClipRect(QRectF(0, horizon, SkinLayout::size.width(), bottom - horizon));
        gp.setPen(QPen(QColor(80, 200, 230, 110), 1.0));
        for (int i = -14; i <= 14; ++i) {
            const QPointF foot(vanish.x() + i * 34.0, bottom + 40);
            gp.drawLine(vanish, foot);
        }
        // Rows spaced as if receding: y = horizon + depth / z.
        for (int z = 1; z <= 14; ++z) {
            // Measured down from the horizon, z = 1 gives 87.3 pixels, z = 2 gives 47.8 and z = 14
            // gives 2.9, so rows crowd together with distance. Those past the bottom of the
            // picture are skipped.
            const double y = horizon + 70.0 / (z * 0.55 + 0.2) - 6.0;
            if (y > horizon + 1 && y < bottom)
                gp.drawLine(QPointF(0, y), QPointF(SkinLayout::size.width(), y));
        }
        // Fade into the horizon haze.
        QLinearGradient fade(0, horizon, 0, bottom);
        fade.setColorAt(0.0, QColor(0, 0, 0, 0));
        fade.setColorAt(0.55, QColor(0, 0, 0, 150));
        fade.setColorAt(1.0, QColor(0, 0, 0, 255));
        // As in paintBar, only the gradient's alpha counts: the grid vanishes at the horizon and
        // keeps its full strength at the bottom.
        gp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        gp.fillRect(QRectF(QPointF(0, 0), SkinLayout::size), fade);
    }
    p.save();
    // Together with the pen's alpha of 110, this leaves a single line at most about 24% opaque.
    p.setOpacity(0.55);
    p.drawImage(0, 0, grid);
    p.restore();

    // Glowing horizon line.
    const double left = SkinLayout::panel.left() + 8;
    const double right = SkinLayout::panel.right() - 8;
    QLinearGradient line(left, 0, right, 0);
    line.setColorAt(0.0, withAlpha(Palette::magenta, 0));
    line.setColorAt(0.3, withAlpha(Palette::magenta, 150));
    line.setColorAt(0.7, withAlpha(Palette::violet, 150));
    line.setColorAt(1.0, withAlpha(Palette::violet, 0));
    // The glow comes from a bar two pixels high; the sharp one-pixel line goes on top afterwards,
    // so its core stays crisp.
    paintGlow(
        p, SkinLayout::size, 5,
        [&](QPainter& gp) { gp.fillRect(QRectF(left, horizon - 1, right - left, 2), line); }, 0.9);
    p.fillRect(QRectF(left, horizon, right - left, 1), line);
}

// Darkens every second row by about 16%. It runs before the screen and the lettering, so the text
// itself is not striped.
void paintScanlines(QPainter& p)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int y = 1; y < SkinLayout::size.height(); y += 2)
        p.fillRect(QRect(0, y, SkinLayout::size.width(), 1), QColor(0, 0, 0, 40));
    p.restore();
}

void paintScreen(QPainter& p)
{
    const QRectF r = SkinLayout::screen;
    const double radius = SkinLayout::screenRadius;
    paintShadow(p, SkinLayout::size, 6, [&](QPainter& sp) {
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0, 0, 0, 200));
        sp.drawRoundedRect(r.translated(0, 2), radius, radius);
    });
    // An alpha of 225 lets about 12% of the backdrop show through the screen.
    QLinearGradient fill(0, r.top(), 0, r.bottom());
    fill.setColorAt(0.0, QColor(6, 8, 30, 225));
    fill.setColorAt(1.0, QColor(4, 10, 26, 225));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);

    // A faint sheen along the top, as on glass.
    QLinearGradient sheen(0, r.top(), 0, r.top() + 14);
    sheen.setColorAt(0.0, QColor(140, 200, 255, 26));
    sheen.setColorAt(1.0, QColor(140, 200, 255, 0));
    p.setBrush(sheen);
    // Inset and radius shrink by the same amount, which keeps the sheen's corners concentric with
    // the screen's.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);

    QLinearGradient edge(r.left(), 0, r.right(), 0);
    edge.setColorAt(0.0, withAlpha(Palette::cyan, 90));
    edge.setColorAt(0.5, withAlpha(Palette::ice, 40));
    edge.setColorAt(1.0, withAlpha(Palette::violet, 90));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(edge), 1.0));
    // A stroke is centred on its path, so the inset of half a pixel keeps the one-pixel edge
    // wholly inside the screen's box.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Stacks five layers from one outline: glow, drop shadow, dark contour, chrome fill and a thin
// highlight. Using the same path throughout keeps them in register.
void paintTitle(QPainter& p, const FontSet& fonts)
{
    QFont font = fonts.sans(SkinLayout::titlePixelSize, true, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    const QPainterPath text = centredTextPath("Velmoran Sylphade", font, SkinLayout::titleCentreX,
                                              SkinLayout::titleBaseline);
    // The chrome is measured from capital top to baseline, not over the path's bounds, so its
    // horizon sits halfway up the capitals. Descenders, as in y and p, lie past the last stop and
    // take its colour.
    const double cap = QFontMetricsF(font).capHeight();
    const double top = SkinLayout::titleBaseline - cap;
    const double bottom = SkinLayout::titleBaseline;

    QLinearGradient aura(text.boundingRect().left(), 0, text.boundingRect().right(), 0);
    aura.setColorAt(0.0, Palette::cyan);
    aura.setColorAt(0.5, QColor(120, 140, 255));
    aura.setColorAt(1.0, Palette::magenta);
    paintGlow(
        p, SkinLayout::size, 10,
        [&](QPainter& gp) {
            // The pen adds two pixels around each letter, so the glow starts outside the shapes
            // that later cover it.
            gp.setPen(QPen(QBrush(aura), 4.0));
            gp.setBrush(aura);
            gp.drawPath(text);
        },
        0.75);

    paintShadow(p, SkinLayout::size, 2,
                [&](QPainter& sp) { sp.fillPath(text.translated(2, 2.5), QColor(0, 0, 10, 230)); });

    p.setBrush(Qt::NoBrush);
    // Half of this stroke falls inside the letters and is covered by the chrome, leaving a contour
    // 1.5 pixels wide outside.
    p.setPen(QPen(QColor(6, 4, 26), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);

    // Chrome: bright sky above a sharp horizon, coloured ground below.
    QLinearGradient chrome(0, top, 0, bottom);
    chrome.setColorAt(0.00, QColor(255, 255, 255));
    chrome.setColorAt(0.46, QColor(170, 228, 255));
    chrome.setColorAt(0.50, QColor(40, 70, 170));
    chrome.setColorAt(0.62, QColor(90, 90, 220));
    chrome.setColorAt(1.00, QColor(240, 170, 255));
    p.fillPath(text, chrome);

    // The brush is still NoBrush from the contour step, so this only strokes the outline and
    // leaves the chrome visible.
    p.setPen(QPen(QColor(255, 255, 255, 70), 0.7));
    p.drawPath(text.translated(0, -0.4));
}

void paintTitleRule(QPainter& p)
{
    // The half places the rule on the centre of a pixel row: y - 0.5 is 45, so the final one-pixel
    // bar fills row 45 exactly instead of blurring over two.
    const double y = 45.5;
    const double left = 70;
    const double right = 356;
    QLinearGradient rule(left, 0, right, 0);
    rule.setColorAt(0.0, withAlpha(Palette::cyan, 0));
    rule.setColorAt(0.25, withAlpha(Palette::cyan, 170));
    rule.setColorAt(0.75, withAlpha(Palette::violet, 170));
    rule.setColorAt(1.0, withAlpha(Palette::violet, 0));
    paintGlow(
        p, SkinLayout::size, 3,
        [&](QPainter& gp) { gp.fillRect(QRectF(left, y - 1, right - left, 2), rule); }, 0.6);
    p.fillRect(QRectF(left, y - 0.5, right - left, 1), rule);
}

void paintCaption(QPainter& p, const FontSet& fonts)
{
    QFont font = fonts.sans(13, false, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    const QPainterPath text = textPath("application generator", font,
                                       {SkinLayout::captionX, SkinLayout::captionBaseline});
    // The bounds of the drawn letters, not their advance widths, size the dark patch, the colour
    // run and the underline, so all three follow a change of font.
    const QRectF box = text.boundingRect();

    paintShadow(p, SkinLayout::size, 8, [&](QPainter& sp) {
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0, 4, 14, 160));
        sp.drawRoundedRect(box.adjusted(-4, -2, 4, 3), 6, 6);
    });
    paintGlow(
        p, SkinLayout::size, 4,
        [&](QPainter& gp) {
            gp.setPen(QPen(Palette::teal, 1.5));
            gp.setBrush(Palette::teal);
            gp.drawPath(text);
        },
        0.55);

    QLinearGradient ink(box.left(), 0, box.right(), 0);
    ink.setColorAt(0.0, QColor(150, 245, 255));
    ink.setColorAt(1.0, QColor(200, 170, 255));
    p.fillPath(text, ink);

    // A thin underline that trails off to the right.
    const double y = SkinLayout::captionBaseline + 6.5;
    QLinearGradient line(box.left(), 0, box.right() + 30, 0);
    line.setColorAt(0.0, withAlpha(Palette::cyan, 200));
    line.setColorAt(1.0, withAlpha(Palette::violet, 0));
    p.fillRect(QRectF(box.left(), y, box.width() + 30, 1), line);
}

// A recess the program's button sits in, so the button looks mounted.
void paintSocket(QPainter& p, const QRect& button, double grow, double radius)
{
    // QRectF takes the button's full width and height, so the recess shows the same margin on each
    // side.
    const QRectF r = QRectF(button).adjusted(-grow, -grow, grow, grow);
    paintShadow(p, SkinLayout::size, 3, [&](QPainter& sp) {
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0, 0, 0, 220));
        sp.drawRoundedRect(r.translated(0, 1), radius, radius);
    });
    p.setPen(QPen(QColor(120, 200, 255, 45), 1.0));
    p.setBrush(QColor(2, 4, 14, 200));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintFrame(QPainter& p)
{
    const QPainterPath outer = panelPath();
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the panel's outline, so only its inner 1.5 pixels lie within the
    // panel.
    p.setPen(QPen(Palette::rim, 3.0));
    p.drawPath(outer);

    const QRectF inner = panelInset(3.0);
    // The radius shrinks with the inset to keep the corners concentric; the bevel below does the
    // same at 4.5.
    const double radius = SkinLayout::panelRadius - 3.0;
    // edgeColourAt in skin_mask.cpp runs the same three colours along the panel's diagonal, so a
    // change to these stops has to be made there too.
    QLinearGradient light(inner.left(), inner.top(), inner.right(), inner.bottom());
    light.setColorAt(0.0, Palette::cyan);
    light.setColorAt(0.5, Palette::rimLightMiddle);
    light.setColorAt(1.0, Palette::magenta);

    paintGlow(
        p, SkinLayout::size, 5,
        [&](QPainter& gp) {
            gp.setPen(QPen(QBrush(light), 2.5));
            gp.drawRoundedRect(inner, radius, radius);
        },
        0.7);
    p.setPen(QPen(QBrush(light), 1.0));
    p.drawRoundedRect(inner, radius, radius);

    // A faint bevel just inside the light line.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
    p.drawRoundedRect(panelInset(4.5), radius - 1.5, radius - 1.5);
}

} // namespace

QImage paintSkinArt(const FontSet& fonts)
{
    QImage art(SkinLayout::size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before anything blends onto it.
    art.fill(Palette::night);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);

    paintBackdrop(p);
    paintStars(p);
    paintBar(p, 30, 15, QColor(70, 30, 120, 120), SkinLayout::panel.left(),
             SkinLayout::panel.right());
    paintGridFloor(p);
    paintScanlines(p);
    paintScreen(p);
    paintTitleRule(p);
    paintTitle(p, fonts);
    paintCaption(p, fonts);
    paintSocket(p, SkinLayout::bigButton, 2.0, 8.0);
    paintSocket(p, SkinLayout::closeButton, 2.0, 4.0);
    // Comes last so that no other layer covers the light line.
    paintFrame(p);
    return art;
}
