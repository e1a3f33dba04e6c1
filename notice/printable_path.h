#pragma once

#include <QByteArray>
#include <QString>

// A path as bytes that are safe to show, by the project's one rule for text
// meant for a terminal (TerminalText): valid UTF-8 letters pass as they
// are; control characters (C0, DEL, C1), bidirectional and zero-width
// characters, line separators, bytes that are not UTF-8 and the backslash
// itself become \xHH for each byte, so a terminal never takes a folder's
// name for a command, two different paths never look alike and
// `printf '%b'` gives the path back byte for byte.
QByteArray PrintablePath(const QByteArray& path);

// The path as the notification shows it: printable as above and the home
// folder as "~". `backslash` false leaves the backslash as it is, for the
// text of a mail, which a person reads and no terminal.
QString ShownPath(const QByteArray& path, const QByteArray& home, bool backslash = true);
