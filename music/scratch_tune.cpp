#include "scratch_tune.h"

#include <QDir>
#include <QTemporaryFile>

QString WriteScratchTune(const QByteArray& tune)
{
    // An empty temporary path means TMPDIR names no directory; a template
    // built from it would point at the root directory.
    const QString directory = QDir::tempPath();
    if (directory.isEmpty() || !QDir(directory).exists())
        return QString();
    QTemporaryFile file(directory + QStringLiteral("/velmoran-XXXXXX.xm"));
    if (!file.open())  // created exclusively, mode 0600
        return QString();
    if (file.write(tune) != tune.size() || !file.flush())
        return QString();  // the file removes itself
    file.setAutoRemove(false);
    return file.fileName();
}
