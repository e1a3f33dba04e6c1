#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Plays a module file in the background: libopenmpt decodes it, SDL plays
// it on its own audio thread. Play returns at once; Stop silences it and
// frees what Play took.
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

    bool playing() const { return playback_ != nullptr; }

    struct Playback;

private:
    std::unique_ptr<Playback> playback_;
    MessagePresenter presenter_;
};
