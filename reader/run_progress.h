#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// A run's progress for a person at a terminal: once the run has taken more
// than a second, one line on stderr, rewritten in place a few times a
// second: messages and bytes read of the whole, applications found, the
// file being read. Nothing at all when not `shown` (stderr is not a
// terminal, or --quiet).
class RunProgress {
public:
    using Clock = std::function<std::int64_t()>; // milliseconds, never going back

    static constexpr std::int64_t Delay = 1000; // ms before the line first shows
    static constexpr std::int64_t Period = 200; // ms at least between two updates

    RunProgress(std::FILE* err, bool shown, Clock clock = SteadyMilliseconds);

    // Bytes the run has to read, as they become known.
    void addTotal(std::int64_t bytes) { total_ += bytes; }
    // A file begins; the one before is done.
    void atFile(const QString& name, std::int64_t size);
    // In the current file: `offset` bytes read, one more message.
    void message(std::int64_t offset);
    // One more application found.
    void found();
    // Erases the line, so that a note stands on a line of its own.
    void clear();

    // How far the run got: "N messages, X of Y MiB read, Z applications".
    std::string summary() const;
    // The file being read, empty before the first.
    const QString& file() const { return file_; }

    static std::int64_t SteadyMilliseconds();

private:
    void update();
    std::int64_t done() const { return finished_ + current_; }

    std::FILE* err_;
    bool shown_;
    Clock clock_;
    std::int64_t start_;
    std::int64_t last_ = -1; // when the line was last written; -1: not on screen
    std::int64_t total_ = 0;
    std::int64_t finished_ = 0; // bytes of the files done
    std::int64_t current_ = 0;  // bytes read of the current file
    std::int64_t currentSize_ = 0;
    std::int64_t messages_ = 0;
    std::int64_t applications_ = 0;
    QString file_;
};
