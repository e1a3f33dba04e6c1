#pragma once

#include "scratch_tune.h"
#include "tune_choice.h"

class TMidasPlay;

// Clears away scratch tunes that earlier runs left behind, picks a tune,
// writes it to a scratch file and starts the player on it, looping. Returns
// the scratch file; its path is empty when it could not be written, and then
// the program simply stays silent.
ScratchTune StartBackgroundMusic(TMidasPlay& player, const RandomSource& random);

// Stops the player and removes the scratch file.
void StopBackgroundMusic(TMidasPlay& player, ScratchTune& tune);
