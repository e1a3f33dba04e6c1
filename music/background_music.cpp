/*
 * Ties the embedded tunes to the player: a chosen tune goes into a scratch file, which the player
 * loops until stopped.
 */
#include "background_music.h"

#include "TMidasPlay.h"
#include "tune_resource.h"

ScratchTune StartBackgroundMusic(TMidasPlay& player, const RandomSource& random)
{
    ScratchTune tune = ScratchTune::write(EmbeddedTune(ChooseTune(random)));
    if (tune.path().isEmpty())
        return tune;
    player.ModFile = tune.path();
    player.LoopPlay = true;
    player.Play();
    return tune;
}

void ClearStaleScratchTunes(const ScratchTune& tune)
{
    if (!tune.path().isEmpty())
        RemoveStaleScratchTunes(tune.directory());
}

void StopBackgroundMusic(TMidasPlay& player, ScratchTune& tune)
{
    // The player stops before its file is removed.
    player.Stop();
    tune.remove();
}
