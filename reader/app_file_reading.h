#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "app_file_layout.h"
#include "text_lines.h"

// What an application file holds.
struct Application {
    std::array<QString, AnswerCount> answers; // questions 1 to 10
    QStringList freeText;                     // its lines; empty when none was given
    QString address;                          // from the closing box
    // The file's text, which the free-text lines point into (they hold no
    // copy of their own); shared by every copy and never changed.
    QString text;
};

struct AppFileReading {
    std::optional<Application> application; // when the file could be read
    QStringList notes;                      // how a readable file differs from what is written
    LineFailure failure;                    // when it could not be
};

// Reads a file's bytes as an application file. Besides what SplitTextLines
// accepts, lines whose trailing spaces were cut are read, with a note; any
// other difference from the layout fails at its line.
AppFileReading ReadAppFile(QByteArrayView bytes);
