#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "questionnaire.h"

// Random applications for the reader's tests and benchmark: answers and free
// text drawn from every Windows-1252 character, characters it cannot hold,
// control characters, long lines, empty and space-only ones; and addresses of
// every length the build accepts, the too long for the box among them.
struct RandomApplication {
    AnswerList answers;
    QStringList freeText;
    QString address;
};

RandomApplication MakeRandomApplication(QRandomGenerator& random);

// What the file holds for `text` once read back: the writer's bytes for it
// (a '?' for each character Windows-1252 lacks and for control characters)
// decoded by glibc's iconv.
QString AsStored(const QString& text);
