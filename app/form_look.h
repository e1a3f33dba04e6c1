#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TClickLabel;
class TImgBtn;
class TMemo;

// The window's settings: grey background, default font, and on Wayland an
// alpha channel, which is how the compositor learns the window's shape.
void ApplyFormLook(QWidget& form);

// White bold Arial on a transparent background, sized to its text.
QLabel* MakeLabel(QWidget* form, QPoint at, const QString& text);

// Silver, underlined, with a hand pointer.
TClickLabel* MakeMailLink(QWidget* form, QPoint at, const QString& text);

// A picture button named after its word, for screen readers as well.
TImgBtn* MakeImageButton(QWidget* form, QPoint at, const QString& word);

// Black bold Arial on the window background colour of the system, no border.
// The one-line field (wantReturns false) scrolls sideways instead of wrapping,
// so what is typed stays in view and the answer is never cut at a wrap.
TMemo* MakeMemo(QWidget* form, const QRect& geometry, bool wantReturns);
