#pragma once

#include <QFocusEvent>

class QPainter;
class QRect;

// The mark of a control that has the keyboard focus: a thin light outline
// around it, drawn only when the focus came by the keyboard (Tab, Shift+Tab),
// so that a click leaves the skin as it is.
bool CameByKeyboard(const QFocusEvent& event);
void DrawFocusMark(QPainter& painter, const QRect& area);
