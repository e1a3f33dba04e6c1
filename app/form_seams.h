#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

#include "tune_choice.h"

// What the window takes from outside rather than reaching for itself, with
// the program's own as the defaults: tests put in their own.
struct FormSeams {
    // Where finish writes velmoran.app: the current directory.
    QString fileDirectory = QStringLiteral(".");
    // Which tune plays: drawn from the clock.
    RandomSource random = ClockSeededRandom();
    // Shows the module player's messages: a plain box.
    std::function<void(const QString&)> playerMessages;
    // A player that opens no sound system.
    bool silent = false;
    // Told the written file's full path, byte for byte, once finish has
    // written it: a line on stdout and a desktop notification.
    std::function<void(const QByteArray&)> savedFile;
    // Told the frames of music the player renders, on its sound thread: the
    // benchmark's build counts the playback's pace with it. Nothing here.
    std::function<void(std::size_t frames)> renderWatch;
};
