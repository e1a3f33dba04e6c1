/*
 * Reads blobs from Qt's resource system, where type and name make up the path: SONG3 is read from
 * :/XM/SONG3.
 */
#include "tune_resource.h"

#include <QFile>

#include <stdexcept>

QByteArray ResourceBlob(const QString& type, const QString& name)
{
    QFile file(QStringLiteral(":/%1/%2").arg(type, name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no resource " + name.toStdString() + " of type " +
                                 type.toStdString());
    return file.readAll();
}

QByteArray EmbeddedTune(const QString& name)
{
    return ResourceBlob(QStringLiteral("XM"), name);
}
