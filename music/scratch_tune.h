#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The tune's scratch file in the user's temporary directory, with a name
// unique to this run ("velmoran-XXXXXX.xm"), removed by remove() or when the
// object goes.
//
// On Linux (platform/unix): in TMPDIR, or /tmp; readable by the owner only,
// and locked (flock) for as long as this object holds it, so that other runs
// can tell it is in use; also removed when the process ends by exit() with
// it still held (a window system that goes away ends the program that way).
//
// On Windows (platform/windows): in GetTempPathW's folder, opened with
// FILE_FLAG_DELETE_ON_CLOSE, so that the system removes it when the process
// ends however it ends, a crash included; while it is held, others may only
// read it (and must allow its deletion: see module_file.h).
class ScratchTune {
public:
    ScratchTune() = default;
    ~ScratchTune();
    ScratchTune(ScratchTune&& other) noexcept;
    ScratchTune& operator=(ScratchTune&& other) noexcept;

    // Nothing held when it cannot be written (then nothing is left behind).
    static ScratchTune write(const QByteArray& tune);

    // A path that opens the file. On Linux the directory's name is taken byte
    // for byte, so any name the system accepts will do; where it is not valid
    // in the locale's encoding, the path names the open file by its descriptor.
    QString path() const;
    QByteArray directory() const; // the directory it lies in, as the system names it
    void remove();                // a failure here is of no consequence

private:
    QByteArray nativePath_;
    int descriptor_ =
        -1; // open, and so locked, while held (on Windows the C runtime's for the handle)
};

// Removes the scratch tunes of runs that ended without cleaning up (killed,
// or a power cut; on Windows the system has removed them already): files of ours by name, owned by
// this user, regular, that no running instance holds locked, and older than `minimumAge` (a run
// just starting creates its file an instant before it locks it). A directory of hundreds of
// thousands of files is looked through for `budget` at most.
void RemoveStaleScratchTunes(const QByteArray& directory,
                             std::chrono::seconds minimumAge = std::chrono::seconds(10),
                             std::chrono::milliseconds budget = std::chrono::milliseconds(25));
