#include "TNKImageForm.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin_shape.h"

TNKImageForm::TNKImageForm(QWidget* parent) : QWidget(parent)
{
}

void TNKImageForm::setPicture(const QImage& picture)
{
    picture_ = picture;
    cutOut();
    setFixedSize(picture_.size());
    update();
}

void TNKImageForm::shapeWindow()
{
    QWidget* form = window();
    if (shownColor_ != transparentColor_ || shownTolerance_ != tolerance_ ||
        shownClear_ != form->testAttribute(Qt::WA_TranslucentBackground))
        cutOut();
    form->setFixedSize(picture_.size());
    form->setMask(ShapeOfPicture(picture_, transparentColor_, tolerance_));
}

void TNKImageForm::cutOut()
{
    // Only a translucent window (Wayland) is cut by the alpha channel, its
    // stepped edges softened against what lies under it; where the mask cuts
    // it (X11), the picture is drawn as it is, with no copy kept.
    shownClear_ = window()->testAttribute(Qt::WA_TranslucentBackground);
    shown_ = shownClear_ ? SoftenedOutline(CutOutPicture(picture_, transparentColor_, tolerance_))
                         : picture_;
    shownColor_ = transparentColor_;
    shownTolerance_ = tolerance_;
}

void TNKImageForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Cut-out pixels are drawn clear: where the platform shapes the window
    // by its alpha channel (Wayland), that is what cuts them out.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, shown_);
}

void TNKImageForm::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event);
}

void TNKImageForm::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove(event);
}

void TNKImageForm::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseUp(event);
}
