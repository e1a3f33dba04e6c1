#include "TMove.h"

#include <QWindow>

#include "drag_rule.h"

TMove::TMove(QWidget* window, QObject* parent) : QObject(parent), window_(window)
{
}

void TMove::mouseDown(Qt::MouseButton button, QPointF globalPosition)
{
    if (button != Qt::LeftButton || !window_)
        return;
    QWindow* handle = window_->windowHandle();
    if (systemMoveAllowed_ && handle && handle->startSystemMove())
        return; // the window manager drags it; never move it ourselves as well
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
