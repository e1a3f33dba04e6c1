#pragma once

#include <QPoint>

// Where a dragged window goes: its position moves by the pointer's offset
// from the spot where the drag started. The spot stays under the pointer,
// so the origin is never updated during a drag.
inline QPoint DraggedWindowPosition(QPoint windowPosition, QPoint pointerInWindow, QPoint origin)
{
    return windowPosition + (pointerInWindow - origin);
}
