#pragma once

#include <QString>

#include "tune_choice.h"

class TMidasPlay;

// Picks a tune, writes it to a scratch file and starts the player on it,
// looping. Returns the scratch file's path; empty when it could not be
// written, and then the program simply stays silent.
QString StartBackgroundMusic(TMidasPlay& player, const RandomSource& random);

// Stops the player and removes the scratch file.
void StopBackgroundMusic(TMidasPlay& player, const QString& tunePath);
