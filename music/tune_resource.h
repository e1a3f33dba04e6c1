#pragma once

#include <QByteArray>
#include <QString>

// A blob carried inside the program, by resource type and name, read whole.
// Throws std::runtime_error when there is none of that name.
QByteArray ResourceBlob(const QString& type, const QString& name);

// One of the tunes: resource type "XM", name "SONG3", "SONG6" or "SONG9".
QByteArray EmbeddedTune(const QString& name);
