#include "TImgBtn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "focus_mark.h"

TImgBtn::TImgBtn(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);   // repaint on enter and leave
    setFocusPolicy(Qt::TabFocus); // by the keyboard; a click leaves the focus where it was
}

void TImgBtn::setPictures(const QImage& normal, const QImage& hover, const QImage& pressed)
{
    normal_ = normal;
    hover_ = hover;
    pressed_ = pressed;
    setFixedSize(normal_.size());
    update();
}

TImgBtn::Look TImgBtn::look() const
{
    // isDown() follows the pointer while a press on this button is held:
    // it is false once the pointer leaves and true again when it returns.
    if (isDown())
        return Look::Pressed;
    if (underMouse())
        return Look::Hover;
    return Look::Normal;
}

QSize TImgBtn::sizeHint() const
{
    return normal_.size();
}

void TImgBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    switch (look()) {
    case Look::Pressed:
        painter.drawImage(0, 0, pressed_.isNull() ? normal_ : pressed_);
        break;
    case Look::Hover:
        painter.drawImage(0, 0, hover_.isNull() ? normal_ : hover_);
        break;
    case Look::Normal:
        painter.drawImage(0, 0, normal_);
        break;
    }
    if (focusMarked_ && hasFocus())
        DrawFocusMark(painter, rect());
}

bool TImgBtn::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void TImgBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept(); // neither pressed nor passed on to the skin below
}

void TImgBtn::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A button would pass the focus on, like Tab, on an arrow key: from
        // next to close, where a Space then ends the program. Only Tab moves it.
        event->ignore();
        return;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(event); // Space presses on key-up, as buttons do
}

void TImgBtn::focusInEvent(QFocusEvent* event)
{
    focusMarked_ = CameByKeyboard(*event);
    QAbstractButton::focusInEvent(event);
    update();
}

void TImgBtn::focusOutEvent(QFocusEvent* event)
{
    focusMarked_ = false;
    QAbstractButton::focusOutEvent(event);
    update();
}
