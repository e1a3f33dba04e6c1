#include "focus_mark.h"

#include <QColor>
#include <QPainter>
#include <QPen>

bool CameByKeyboard(const QFocusEvent& event)
{
    return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason ||
           event.reason() == Qt::ShortcutFocusReason;
}

void DrawFocusMark(QPainter& painter, const QRect& area)
{
    // Light on the dark panel, with a dark edge inside so it shows on light pictures too.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(235, 240, 255), 1));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(20, 24, 40, 160), 1));
    painter.drawRect(area.adjusted(1, 1, -2, -2));
    painter.restore();
}
