#pragma once

#include <chrono>
#include <memory>
#include <optional>

// Asks the session bus, on a thread of its own, whether a desktop
// notification server is there (running, or one the bus starts on demand).
// Connecting to a bus whose daemon has stopped blocks without end, so the
// asker only ever waits a bounded time for the answer.
class NotificationProbe {
public:
    NotificationProbe();
    ~NotificationProbe();
    NotificationProbe(const NotificationProbe&) = delete;
    NotificationProbe& operator=(const NotificationProbe&) = delete;

    // The answer, waiting `patience` at most for it; nothing when none came.
    std::optional<bool> answer(std::chrono::milliseconds patience) const;

    // True while the thread is still held by the bus: the process should
    // then end without running the libraries' exit handlers under it.
    bool leftRunning() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Whether the session has a bus at all: an address in the environment, or
// the socket at its usual place. Asks nobody.
bool SessionBusNamed();
