#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

// What the program asks of the system around it while it starts, one
// implementation per platform: platform/unix/process_setup_unix.cpp (signals,
// limits, the heap, the session bus) and platform/windows/process_setup_win.cpp
// (none of those stand in a Windows program's way).

// First thing in main: a closed pipe on stdout or stderr (a terminal's reader
// gone) makes a write fail, not end the program; past a file-size limit a
// write fails and is reported too.
void IgnoreWriteSignals();

// What the window needs of the process's limits before anything starts,
// checked while a shortfall can still end the program with one line and
// nothing lost: the reason it cannot start, or nothing. Sets the heap up for
// the music's threads on the way.
std::optional<std::string> StartShortfall();

// The limit on the process's address space, in MiB, where there is one.
std::optional<unsigned long long> AddressSpaceLimitMiB();

// Hands what building the window freed back to the system, before the music
// grows.
void ReturnFreedMemory();

// Undone when it goes.
class ScopedChange {
public:
    ScopedChange() = default;
    explicit ScopedChange(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~ScopedChange()
    {
        if (undo_)
            undo_();
    }
    ScopedChange(const ScopedChange&) = delete;
    ScopedChange& operator=(const ScopedChange&) = delete;
    ScopedChange(ScopedChange&& other) noexcept : undo_(std::exchange(other.undo_, {})) {}
    ScopedChange& operator=(ScopedChange&&) = delete;

private:
    std::function<void()> undo_;
};

// Before the application object is made, kept until the toolkit's
// accessibility bridge has been made: a session bus that takes connections
// and never answers would hold the window back for good in that bridge
// (Linux); the bridge is then pointed at a bus that refuses at once.
ScopedChange GuardAccessibilityBus();
