#pragma once

#include <QStringList>

// The application file's first lines: the ASCII-art banner with the title
// inside its lower frame, and the blank lines around them.
QStringList BannerLines();
