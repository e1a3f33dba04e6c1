#pragma once
// Where things sit on the skin. The program lays its controls over these
// rectangles, so they must stay in step with it.

#include <QRect>
#include <QRectF>
#include <QSize>

struct SkinLayout {
    static constexpr QSize size{425, 170};

    // The window is cut to this rounded panel; everything outside is key grey.
    static constexpr QRectF panel{4.0, 4.0, 417.0, 162.0};
    static constexpr double panelRadius = 18.0;

    // Dark, calm "screen" behind the prompt, the answer fields and the e-mail.
    static constexpr QRectF screen{52.0, 51.0, 328.0, 60.0};
    static constexpr double screenRadius = 7.0;

    // Group name: centred horizontally, baseline inside the top band.
    static constexpr double titleCentreX = 205.0;
    static constexpr double titleBaseline = 38.0;
    static constexpr double titlePixelSize = 30.0;

    // "application generator", bottom left.
    static constexpr double captionX = 27.0;
    static constexpr double captionBaseline = 146.0;

    // Horizon of the grid floor under the screen.
    static constexpr double horizonY = 117.0;

    static constexpr QRect bigButton{254, 114, 84, 33};
    static constexpr QRect closeButton{383, 25, 16, 15};
};
