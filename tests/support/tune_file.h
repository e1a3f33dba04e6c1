#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "tune_resource.h"

// One of our tunes as a file in `directory`, for the player to read.
inline QString TuneFile(const QTemporaryDir& directory, const QString& name)
{
    const QString path = directory.filePath(QStringLiteral("tune.xm"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(EmbeddedTune(name));
    return path;
}
