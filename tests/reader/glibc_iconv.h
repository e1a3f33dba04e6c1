#pragma once

#include <QByteArray>

// glibc's converter, not ours: an independent reading of Windows-1252.
// `from` and `to` are iconv's names ("WINDOWS-1252", "LATIN1", "UTF-8").
// Ends the test on bytes it cannot convert.
QByteArray ConvertWithIconv(const QByteArray& bytes, const char* from, const char* to);
