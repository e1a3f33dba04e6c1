#pragma once

#include <QStringList>

class QPlainTextEdit;

// The lines of a memo as it displays them: typed breaks and word wraps both
// start a line; an empty last line after a final break does not count.
QStringList DisplayedLines(const QPlainTextEdit& memo);
