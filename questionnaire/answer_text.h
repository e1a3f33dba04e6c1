#pragma once

#include <QString>

// The answer held by the one-line field: everything before its first line
// break. Long answers are kept whole even where the field cannot show them.
QString FirstLine(const QString& fieldText);
