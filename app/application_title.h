#pragma once

#include <QString>

// Shown on the taskbar entry and as the caption of every error box.
inline QString ApplicationTitle()
{
    return QStringLiteral("[ vsr vozoro ]");
}
