#pragma once

#include <QAbstractButton>
#include <QImage>

// A picture button: normal, hover and pressed pictures, sized to its
// picture. A click fires when the left button is released over it. The
// second press of a double-click is not a press: the buttons that share one
// spot replace each other on a click, and a double-click on one must not
// also press the one that takes its place. It takes the keyboard focus by
// Tab; Space or Return then presses it.
class TImgBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Normal, Hover, Pressed };

    explicit TImgBtn(QWidget* parent = nullptr);

    // A null hover or pressed picture shows the normal one in its place.
    void setPictures(const QImage& normal, const QImage& hover, const QImage& pressed);
    Look look() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage normal_;
    QImage hover_;
    QImage pressed_;
    bool focusMarked_ = false;
};
