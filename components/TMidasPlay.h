#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Plays a module file in the background: libopenmpt decodes it, on the
// thread of the desktop's sound server connection, or on SDL's audio thread
// where there is no such server or SDL_AUDIODRIVER names a driver. Play
// returns at once: the sound system and the device are opened on a
// short-lived starter thread, so the window is never held up by a slow sound
// server. Stop silences the music and frees what Play took.
class TMidasPlay : public QObject {
    Q_OBJECT
public:
    // Shows one of the player's messages (in a plain box, by default).
    using MessagePresenter = std::function<void(const QString& text)>;

    explicit TMidasPlay(QObject* parent = nullptr);
    ~TMidasPlay() override;

    QString ModFile;
    bool LoopPlay = false;

    void setMessagePresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }

    // A missing file and a sound system that cannot start are reported; a
    // device that cannot be opened or a file that cannot be decoded leave
    // the program silent.
    void Play();
    void Stop();  // harmless when nothing plays

    // The next Play waits, for a second at most, until releaseStart before it
    // opens the sound system: a window can then be drawn with the machine to
    // itself first.
    void holdStart();
    void releaseStart();

    // Waits until the start that Play began has succeeded or failed.
    void waitForStart();
    bool playing() const;

    struct Playback;

private:
    void start(QByteArray module, bool loop);
    void report(const QString& text);

    mutable std::mutex mutex_;
    std::unique_ptr<Playback> playback_;  // guarded by mutex_
    std::thread starter_;
    // The hold on the starter thread, guarded by mutex_.
    std::condition_variable released_;
    bool holdNext_ = false;
    bool held_ = false;
    bool cancelled_ = false;
    MessagePresenter presenter_;
};
