#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// Moves a whole window while the left mouse button is dragged. It is fed
// the mouse events of a control inside the window. The window is placed by
// the drag rule; where the platform lets no client place a window (a
// Wayland compositor), the drag is handed to the platform.
class TMove : public QObject {
    Q_OBJECT
public:
    explicit TMove(QWidget* window, QObject* parent = nullptr);

    void mouseDown(Qt::MouseButton button, QPointF globalPosition);
    void mouseMove(QPointF globalPosition);
    void mouseUp(Qt::MouseButton button, QPointF globalPosition);

    bool dragging() const { return dragging_; }

    // Lets tests choose the path: the platform's drag or the manual rule.
    void setSystemMoveAllowed(bool allowed) { systemMoveAllowed_ = allowed; }

private:
    void moveTo(QPointF globalPosition);

    QPointer<QWidget> window_;
    QPoint origin_;
    bool dragging_ = false;
    bool systemMoveAllowed_;
};
