/*
 * Tests for a regular file before opening, so a named pipe cannot block the open.
 */
#include "module_file.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> ReadModuleFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
