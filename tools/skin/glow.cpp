/*
 * Renders a caller's drawing on its own layer, blurs it and composites it onto the target.
 */
#include "glow.h"

#include "blur.h"

#include <QImage>

void paintBlurred(QPainter& painter, QSize size, int radius, const DrawFn& draw,
                  QPainter::CompositionMode mode, double opacity)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before blurImage touches the pixels directly.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        draw(lp);
    }
    blurImage(layer, radius);

    painter.save();
    // The layer is already in device pixels, so the caller's transform must not apply again.
    painter.resetTransform();
    painter.setCompositionMode(mode);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, layer);
    painter.restore();
}
