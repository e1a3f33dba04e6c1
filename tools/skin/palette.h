#pragma once
// The colours shared by the skin, the buttons and the icon.

#include <QColor>

struct Palette {
    static constexpr QColor key{128, 128, 128}; // window cut-out colour
    static constexpr QColor rim{3, 4, 14};      // outermost panel line
    static constexpr QColor deepBlue{10, 16, 52};
    static constexpr QColor deepViolet{36, 14, 72};
    static constexpr QColor deepTeal{4, 36, 46};
    static constexpr QColor night{5, 7, 22};
    static constexpr QColor cyan{90, 220, 255};
    static constexpr QColor ice{210, 246, 255};
    static constexpr QColor violet{170, 110, 255};
    static constexpr QColor magenta{255, 90, 200};
    static constexpr QColor teal{60, 200, 200};
    // The frame's light line runs cyan -> rimLightMiddle -> magenta, top left
    // to bottom right.
    static constexpr QColor rimLightMiddle{120, 130, 255};
};
