#pragma once

#include "scratch_tune.h"
#include "tune_choice.h"

class TMidasPlay;

// Picks a tune, writes it to a scratch file and starts the player on it,
// looping. Returns
// the scratch file; its path is empty when it could not be written, and then
// the program simply stays silent.
ScratchTune StartBackgroundMusic(TMidasPlay& player, const RandomSource& random);

// Clears away the scratch tunes that earlier runs left beside `tune`
// (RemoveStaleScratchTunes); nothing when it has no file. Housekeeping that
// the window leaves until it has been drawn.
void ClearStaleScratchTunes(const ScratchTune& tune);

// Stops the player and removes the scratch file.
void StopBackgroundMusic(TMidasPlay& player, ScratchTune& tune);
