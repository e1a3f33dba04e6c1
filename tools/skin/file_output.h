#pragma once
// Writes generated files, creating their folder; throws on failure.

#include <QByteArray>
#include <QString>

void writeFile(const QString& path, const QByteArray& bytes);
