#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, one byte per character. A character the code page cannot
// hold becomes '?', and so does every control character (below 0x20, and DEL). Our own table: Qt's
// codecs are not Windows-1252 without ICU, and Latin-1 lacks the euro sign and the typographic
// quotes.
QByteArray EncodeWindows1252(QStringView text);
