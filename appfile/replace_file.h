#pragma once

#include <QByteArray>
#include <string>

// Writes `bytes` as the file `name` in `directory`, all or nothing: they go
// to a temporary file beside it, which replaces the file only once every
// byte is on disk. A failure leaves any earlier file as it was, leaves no
// temporary file behind and throws FileFailure.
//
// Where the directory takes no new file but an existing file is writable,
// the file is rewritten in place instead.
void ReplaceFile(const std::string& directory, const std::string& name, const QByteArray& bytes);
