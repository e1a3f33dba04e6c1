#pragma once
// The skin's artwork, painted over the whole picture; skin_mask cuts it to the panel.

#include <QImage>

class FontSet;

QImage paintSkinArt(const FontSet& fonts);
