#pragma once

#include <QRect>

#include <algorithm>

// Where a window first goes: centred on the screen, then moved as little as
// needed to keep `keepVisible` (a rectangle in the window, its close button)
// on the screen where the screen is large enough to hold it.
inline QPoint FirstWindowPosition(const QRect& screen, const QSize& window,
                                  const QRect& keepVisible)
{
    const QPoint centred = screen.center() - QRect(QPoint(0, 0), window).center();
    const auto clamp = [](int at, int low, int high) {
        return low > high ? at : std::clamp(at, low, high);
    };
    return {clamp(centred.x(), screen.left() - keepVisible.left(),
                  screen.right() - keepVisible.right()),
            clamp(centred.y(), screen.top() - keepVisible.top(),
                  screen.bottom() - keepVisible.bottom())};
}
