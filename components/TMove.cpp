#include "TMove.h"

#include <QGuiApplication>
#include <QWindow>

#include "drag_rule.h"

namespace {

// Where clients place their own windows (X11, with or without a window
// manager), the window is moved by the drag rule, which keeps the spot under
// the pointer exactly. Handing the drag to an X window manager loses the
// motion that comes before it grabs the pointer. A Wayland compositor lets
// no client place a window: there the compositor drags it.
bool CompositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

} // namespace

TMove::TMove(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), systemMoveAllowed_(CompositorPlacesWindows())
{
}

void TMove::mouseDown(Qt::MouseButton button, QPointF globalPosition)
{
    if (button != Qt::LeftButton || !window_)
        return;
    QWindow* handle = window_->windowHandle();
    if (systemMoveAllowed_ && handle && handle->startSystemMove())
        return; // the compositor drags it; never move it ourselves as well
    // The pointer's spot in the window is read against the window's position
    // as we last set it, so motion events queued behind a move cannot make
    // the window overshoot.
    origin_ = globalPosition.toPoint() - window_->pos();
    dragging_ = true;
}

void TMove::mouseMove(QPointF globalPosition)
{
    if (dragging_)
        moveTo(globalPosition);
}

void TMove::mouseUp(Qt::MouseButton button, QPointF globalPosition)
{
    if (button != Qt::LeftButton || !dragging_)
        return;
    moveTo(globalPosition);
    dragging_ = false;
}

void TMove::moveTo(QPointF globalPosition)
{
    if (!window_)
        return;
    const QPoint position = window_->pos();
    const QPoint pointer = globalPosition.toPoint() - position;
    window_->move(DraggedWindowPosition(position, pointer, origin_));
}
