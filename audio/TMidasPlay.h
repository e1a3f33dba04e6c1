#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

// Plays a module file in the background: libopenmpt decodes it, on the
// thread of the desktop's sound server connection, or on SDL's audio thread
// where there is no such server or SDL_AUDIODRIVER names a driver. Play
// returns at once: the sound system is opened, kept and closed again by a
// player thread of its own, so the window never waits on a sound server.
// Stop silences the music and frees what Play took; it waits for the sound
// system a bounded time only (StopPatience) and otherwise leaves the player
// thread to end on its own, or with the process.
class TMidasPlay : public QObject {
    Q_OBJECT
public:
    // Shows one of the player's messages (on stderr, unless one is set:
    // the window shows them in a plain box).
    using MessagePresenter = std::function<void(const QString& text)>;

    explicit TMidasPlay(QObject* parent = nullptr);
    ~TMidasPlay() override;

    QString ModFile;
    bool LoopPlay = false;

    void setMessagePresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }
    // A silent player does everything but open a sound system: for tests
    // that want no sound.
    void setSilent(bool silent) { silent_ = silent; }
    // Told the number of frames of every piece of music rendered, on the
    // sound thread: the seam the benchmark counts the playback's pace at.
    // Takes effect from the next Play.
    using RenderWatch = std::function<void(std::size_t frames)>;
    void setRenderWatch(RenderWatch watch) { renderWatch_ = std::move(watch); }

    // A missing file and a sound system that cannot start are reported; a
    // device that cannot be opened, a sound server that does not answer or a
    // file that cannot be decoded leave the program silent.
    void Play();
    void Stop(); // harmless when nothing plays

    // The next Play waits, for a second at most, until releaseStart before it
    // opens the sound system: a window can then be drawn with the machine to
    // itself first.
    void holdStart();
    void releaseStart();

    // Waits (a few seconds at most) until the start that Play began has
    // succeeded or failed.
    void waitForStart();
    bool playing() const;

    // True once a Stop has given up waiting for a player thread stuck in the
    // sound system: the process should then end without running the
    // libraries' exit handlers under it.
    bool leftRunning() const { return leftRunning_; }

    struct Session;

private:
    void report(const QString& text);

    std::shared_ptr<Session> session_; // the playback that Play began
    bool holdNext_ = false;
    bool silent_ = false;
    bool leftRunning_ = false;
    MessagePresenter presenter_;
    RenderWatch renderWatch_;
};
