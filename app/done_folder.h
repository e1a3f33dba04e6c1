#pragma once

#include <QFontMetrics>
#include <QString>

// The done page's line that says which folder finish writes velmoran.app
// into: the folder of DIRECTORY, the home folder as "~", shortened in its
// middle to fit ROOM pixels in METRICS' font, whatever the desktop offers
// after finish.
QString DoneFolderLine(const QString& directory, const QFontMetrics& metrics, int room);
