#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The skin: paints its picture and cuts its window to the picture's pixels
// that differ from the transparent colour. Its mouse events are passed on
// (to a window mover) through the signals.
class TNKImageForm : public QWidget {
    Q_OBJECT
public:
    explicit TNKImageForm(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void setTransparentColor(QColor color) { transparentColor_ = color; }
    void setTolerance(int tolerance) { tolerance_ = tolerance; }

    // Sizes the window to the picture and shapes it. Called once, when the
    // window is built.
    void shapeWindow();

    const QImage& picture() const { return picture_; }

signals:
    void mouseDown(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void cutOut();

    QImage picture_;
    QImage shown_;      // the picture, with its cut-out pixels cleared if shownClear_
    QColor shownColor_; // ... by this colour and tolerance
    int shownTolerance_ = -1;
    bool shownClear_ = false;
    QColor transparentColor_ = QColor(128, 128, 128);
    int tolerance_ = 0;
};
