#pragma once
// The program's buttons, each drawn over the piece of skin it covers so its
// corners and edges melt into the panel.

#include <QImage>
#include <QString>

class FontSet;

enum class ButtonState { Normal, Hover, Pressed };

// The begin / next / finish button (SkinLayout::bigButton).
QImage paintBigButton(const QImage& skin, const QString& word, ButtonState state,
                      const FontSet& fonts);

// The close button (SkinLayout::closeButton).
QImage paintCloseButton(const QImage& skin, ButtonState state);
