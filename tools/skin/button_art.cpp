/*
 * Paints both buttons in layers on a copy of the skin beneath them, so whatever the rounded shapes
 * leave uncovered still shows the panel. The state picks the colours first, then decides which
 * extra layers are drawn. Later layers cover earlier ones, so the body comes first and the word or
 * X last. Glows go through paintGlow, which hands the given lambda a painter for a separate layer.
 */
#include "button_art.h"

#include "fonts.h"
#include "glow.h"
#include "layout.h"
#include "palette.h"
#include "text_path.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Around a hovered word or X, between it and its glow.
constexpr QColor Outline{4, 6, 36, 235};

// One state's complete set of values for the large button. A zero alpha in halo or glossAlpha
// switches that layer off, as Pressed does with both.
struct BigLook {
    QColor fillTop, fillMiddle, fillBottom;
    QColor borderLeft, borderRight;
    QColor ink;
    QColor halo;      // glow inside the border and around the word
    int glossAlpha;   // strength of the glassy upper half
    double textShift; // pressed buttons push the word down-right
};

BigLook bigLook(ButtonState state)
{
    switch (state) {
    case ButtonState::Hover:
        return {{64, 104, 200},
                {36, 48, 140},
                {78, 40, 150},
                {170, 240, 255},
                {230, 160, 255},
                {255, 255, 255},
                {110, 220, 255, 190},
                60,
                0.0};
    case ButtonState::Pressed:
        return {{8, 10, 30},
                {16, 18, 52},
                {30, 26, 78},
                {60, 120, 170},
                {110, 80, 170},
                {165, 200, 232},
                {0, 0, 0, 0},
                0,
                1.0};
    // Normal leaves the switch for the return below, which also covers a value outside the enum,
    // so there is a result on every path.
    case ButtonState::Normal:
        break;
    }
    return {{38, 58, 132},
            {20, 26, 82},
            {40, 24, 90},
            {90, 190, 240},
            {160, 110, 235},
            {222, 238, 255},
            {70, 150, 230, 70},
            36,
            0.0};
}

// copy() makes a separate image, so painting leaves the skin itself unchanged; the premultiplied
// format suits blending.
QImage skinUnder(const QImage& skin, const QRect& where)
{
    return skin.copy(where).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage paintBigButton(const QImage& skin, const QString& word, ButtonState state,
                      const FontSet& fonts)
{
    const BigLook look = bigLook(state);
    QImage image = skinUnder(skin, SkinLayout::bigButton);
    const QSize size = image.size();
    // Half a pixel in on each side, so the one-pixel border centred on this edge fills whole
    // pixels: across 84 pixels it runs from 0.5 to 83.5.
    const QRectF body = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = 7.0;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(0, body.top(), 0, body.bottom());
    fill.setColorAt(0.0, look.fillTop);
    fill.setColorAt(0.55, look.fillMiddle);
    fill.setColorAt(1.0, look.fillBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);

    if (state == ButtonState::Pressed) {
        // Sunk in: a shadow falls from the top edge.
        QLinearGradient sink(0, body.top(), 0, body.top() + 9);
        sink.setColorAt(0.0, QColor(0, 0, 0, 170));
        // Past the nine pixels the gradient keeps its last colour, fully transparent here, so the
        // rest of the body is untouched.
        sink.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setBrush(sink);
        p.drawRoundedRect(body, radius, radius);
    }
    if (look.halo.alpha() > 0) {
        // Only the pen is set on the layer's painter, so the glow is a ring along the border and
        // not a filled shape.
        paintGlow(p, size, 4, [&](QPainter& gp) {
            gp.setPen(QPen(look.halo, 3.0));
            gp.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius, radius);
        });
    }
    if (look.glossAlpha > 0) {
        const QRectF upper(body.left() + 2, body.top() + 1.5, body.width() - 4,
                           body.height() * 0.45);
        QLinearGradient gloss(0, upper.top(), 0, upper.bottom());
        gloss.setColorAt(0.0, QColor(255, 255, 255, look.glossAlpha));
        // Fades to a sixth: 60 at the top ends at 10 on hover, and 36 ends at 6 normally.
        gloss.setColorAt(1.0, QColor(255, 255, 255, look.glossAlpha / 6));
        p.setBrush(gloss);
        p.drawRoundedRect(upper, radius - 2, radius - 2);
    }

    QLinearGradient border(body.left(), 0, body.right(), 0);
    border.setColorAt(0.0, look.borderLeft);
    border.setColorAt(1.0, look.borderRight);
    // Without this the border call would fill the body again with the last brush used.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(border), 1.0));
    p.drawRoundedRect(body, radius, radius);

    QFont font = fonts.sans(15, true, false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    const QPointF centre(size.width() / 2.0 + look.textShift, size.height() / 2.0 + look.textShift);
    const QPainterPath text = textPathCentredOn(word, font, centre);
    // Order matters on hover: glow, then dark outline, then the word. The outline is centred on
    // the letter edges, so about 1.3 of its 2.6 pixels stay visible outside once the word is
    // filled.
    if (state == ButtonState::Hover) {
        paintGlow(
            p, size, 4,
            [&](QPainter& gp) {
                gp.setPen(QPen(Palette::cyan, 2.0));
                gp.setBrush(Palette::cyan);
                gp.drawPath(text);
            },
            0.8);
        // A dark outline keeps the word clear of its own glow.
        p.strokePath(text, QPen(Outline, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // The dark copy one pixel lower goes first, so only its lower rim shows beneath the word.
    p.fillPath(text.translated(0, 1), QColor(0, 0, 12, 190));
    p.fillPath(text, look.ink);
    return image;
}

QImage paintCloseButton(const QImage& skin, ButtonState state)
{
    QImage image = skinUnder(skin, SkinLayout::closeButton);
    const QSize size = image.size();
    const QRectF body = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = 3.5;

    QColor top{30, 30, 74}, bottom{14, 14, 44}, border{110, 160, 230, 200}, ink{190, 210, 240};
    double shift = 0.0;
    if (state == ButtonState::Hover) {
        top = {150, 30, 110};
        bottom = {80, 14, 70};
        border = {255, 140, 215};
        ink = {255, 255, 255};
    } else if (state == ButtonState::Pressed) {
        top = {26, 4, 26};
        bottom = {60, 12, 52};
        border = {170, 70, 140};
        ink = {235, 160, 210};
        shift = 1.0;
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);

    const QPointF c(size.width() / 2.0 + shift, size.height() / 2.0 + shift);
    const double arm = 3.2;
    // Taking the painter as a parameter lets the same cross go to the glow layer and to the
    // button.
    auto drawX = [&](QPainter& xp, const QPen& pen) {
        xp.setPen(pen);
        xp.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        xp.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    };
    if (state == ButtonState::Hover) {
        paintGlow(p, size, 2, [&](QPainter& gp) {
            drawX(gp, QPen(Palette::magenta, 3.0, Qt::SolidLine, Qt::RoundCap));
        });
        // Wider than the 1.7 ink drawn next, leaving 0.95 pixel of dark on either side.
        drawX(p, QPen(Outline, 3.6, Qt::SolidLine, Qt::RoundCap));
    }
    drawX(p, QPen(ink, 1.7, Qt::SolidLine, Qt::RoundCap));
    return image;
}
