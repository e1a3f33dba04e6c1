#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "questionnaire.h"

inline constexpr char AppFileName[] = "velmoran.app";
inline constexpr int AppFileBoxWidth = 78;

// The application file, byte for byte: the banner, the ten questions with
// their answers, the free text, and the closing box addressed to `address`.
// Windows-1252 with CR LF after every line.
QByteArray AppFileBytes(const AnswerList& answers, const QStringList& freeTextLines,
                        const QString& address);
