/*
 * Creates the target's folder, then writes the bytes so that they replace an existing file only on
 * success.
 */
#include "file_output.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

void writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create folder for " + path.toStdString());
    // QSaveFile so an interrupted run never leaves half a picture behind.
    QSaveFile file(path);
    // commit() comes last and puts the file in place; a failed open or short write throws before
    // it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}
