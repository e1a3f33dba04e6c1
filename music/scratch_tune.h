#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The tune's scratch file in the user's temporary directory (TMPDIR, or
// /tmp): a name unique to this run ("velmoran-XXXXXX.xm"), readable by the
// owner only, and locked (flock) for as long as this object holds it, so
// that other runs can tell it is in use. Removed by remove(), when the object
// goes, or when the process ends by exit() with it still held (a window
// system that goes away ends the program that way).
class ScratchTune {
public:
    ScratchTune() = default;
    ~ScratchTune();
    ScratchTune(ScratchTune&& other) noexcept;
    ScratchTune& operator=(ScratchTune&& other) noexcept;

    // Nothing held when it cannot be written (then nothing is left behind).
    static ScratchTune write(const QByteArray& tune);

    // A path that opens the file. The directory's name is taken byte for
    // byte, so any name the system accepts will do; where it is not valid in
    // the locale's encoding, the path names the open file by its descriptor.
    QString path() const;
    QByteArray directory() const; // the directory it lies in, as the system names it
    void remove();                // a failure here is of no consequence

private:
    QByteArray nativePath_;
    int descriptor_ = -1; // open, and so locked, while held
};

// Removes the scratch tunes of runs that ended without cleaning up (killed,
// or a power cut): files of ours by name, owned by this user, regular, that
// no running instance holds locked, and older than `minimumAge` (a run just
// starting creates its file an instant before it locks it). A directory of
// hundreds of thousands of files is looked through for `budget` at most.
void RemoveStaleScratchTunes(const QByteArray& directory,
                             std::chrono::seconds minimumAge = std::chrono::seconds(10),
                             std::chrono::milliseconds budget = std::chrono::milliseconds(25));
