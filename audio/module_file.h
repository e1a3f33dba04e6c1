#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The module file's bytes, read whole; nothing when `path` is not a regular
// file that opens. On Windows it is opened sharing deletion, as the
// scratch tune (opened FILE_FLAG_DELETE_ON_CLOSE) requires of every reader.
std::optional<QByteArray> ReadModuleFile(const QString& path);
