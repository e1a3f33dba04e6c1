#pragma once

#include <QByteArray>
#include <QString>

// Writes the tune to a new file of its own in the user's temporary
// directory: a name unique to this run, ".xm", readable by the owner only.
// Returns its path, or an empty string when it cannot be written (then
// nothing is left behind).
QString WriteScratchTune(const QByteArray& tune);
