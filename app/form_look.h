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

// The controls are made in two steps: Make* builds one with its place,
// text and name, which is all the first drawing of the window needs;
// Dress* gives it its font, colours and pictures, which costs the font
// database, text layout and picture decoding, and is done once the window
// has been drawn (or at once, when the applicant acts first).

// White bold Arial on a transparent background, sized to its text.
QLabel* MakeLabel(QWidget* form, QPoint at, const QString& text);
void DressLabel(QLabel& label);

// Silver, underlined, with a hand pointer.
TClickLabel* MakeMailLink(QWidget* form, QPoint at, const QString& text);
void DressMailLink(TClickLabel& link);

// A picture button named after its word for screen readers. Its pictures
// are the ones of the picture key (begin, next, finish or close) it is
// dressed with. ShowNormalPicture gives a button that is shown from the
// start its normal look alone, for the first drawing.
TImgBtn* MakeImageButton(QWidget* form, QPoint at, const QString& word);
void ShowNormalPicture(TImgBtn& button, const QString& pictureKey);
void DressImageButton(TImgBtn& button, const QString& pictureKey);

// Black bold Arial on the window background colour of the system, no border.
// The one-line field (wantReturns false) scrolls sideways instead of wrapping,
// so what is typed stays in view and the answer is never cut at a wrap.
TMemo* MakeMemo(QWidget* form, const QRect& geometry, bool wantReturns);
void DressMemo(TMemo& memo);
