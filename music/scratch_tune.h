#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

class QTemporaryFile;

// The tune's scratch file in the user's temporary directory: a name unique
// to this run ("velmoran-XXXXXX.xm"), readable by the owner only, and
// locked (flock) for as long as this object holds it, so that other runs
// can tell it is in use. Removed by remove() or when the object goes.
class ScratchTune {
public:
    ScratchTune();
    ~ScratchTune();
    ScratchTune(ScratchTune&& other) noexcept;
    ScratchTune& operator=(ScratchTune&& other) noexcept;

    // An empty path when it cannot be written (then nothing is left behind).
    static ScratchTune write(const QByteArray& tune);

    QString path() const;
    void remove(); // a failure here is of no consequence

private:
    std::unique_ptr<QTemporaryFile> file_; // open, and so locked, while held
};

// Removes the scratch tunes of runs that ended without cleaning up (killed,
// or a power cut): files of ours by name, owned by this user, regular, that
// no running instance holds locked, and older than `minimumAge` (a run just
// starting creates its file an instant before it locks it).
void RemoveStaleScratchTunes(const QString& directory,
                             std::chrono::seconds minimumAge = std::chrono::seconds(10));
