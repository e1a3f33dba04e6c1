#pragma once

#include <QByteArray>
#include <QString>

// A path as bytes that are safe to show: valid UTF-8 letters pass as they
// are; control characters (C0, DEL, C1), bytes that are not UTF-8 and the
// backslash itself become \xHH, so a terminal never takes a folder's name
// for a command and `printf '%b'` gives the path back byte for byte.
QByteArray PrintablePath(const QByteArray& path);

// The path as the notification shows it: printable as above (the backslash
// left as it is, since nobody decodes it there) and the home folder as "~".
QString ShownPath(const QByteArray& path, const QByteArray& home);
