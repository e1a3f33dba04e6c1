#include "background_music.h"

#include <QFile>

#include "TMidasPlay.h"
#include "scratch_tune.h"
#include "tune_resource.h"

QString StartBackgroundMusic(TMidasPlay& player, const RandomSource& random)
{
    const QString tunePath = WriteScratchTune(embeddedTune(ChooseTune(random)));
    if (tunePath.isEmpty())
        return tunePath;
    player.ModFile = tunePath;
    player.LoopPlay = true;
    player.Play();
    return tunePath;
}

void StopBackgroundMusic(TMidasPlay& player, const QString& tunePath)
{
    player.Stop();
    if (!tunePath.isEmpty())
        QFile::remove(tunePath);  // a failure here is of no consequence
}
