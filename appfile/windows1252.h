#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, one byte per character as the reader sees characters: the
// text is composed (NFC) first, so a letter typed as a base and a mark is the
// page's letter, and a character the page cannot hold becomes one '?', however
// many code points make it (an emoji with a skin tone, a flag). Every control
// character (below 0x20, and DEL) becomes '?' too. Our own table: Qt's codecs
// are not Windows-1252 without ICU, and Latin-1 lacks the euro sign and the
// typographic quotes.
QByteArray EncodeWindows1252(QStringView text);
