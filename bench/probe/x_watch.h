#pragma once

#include <cstdint>
#include <memory>

// Watches an X display for a program's first top-level window: when it is
// mapped (the first MapNotify among the root's children) and when it is first
// drawn into after that (the first DAMAGE event on it). Select before the
// program starts, so that nothing it does can be missed.
class XWatch {
public:
    XWatch(); // opens $DISPLAY; throws std::runtime_error without DAMAGE
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    struct Marks {
        std::int64_t mapped = 0; // monotonic ns on arrival; 0 = not seen
        std::int64_t painted = 0;
    };
    // Reads events until the window is mapped and painted, or until deadline.
    Marks wait(std::int64_t deadlineNs);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
