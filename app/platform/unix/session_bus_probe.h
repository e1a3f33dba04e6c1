#pragma once

#include <chrono>

// Whether the session bus answers, asked by hand on its socket with a bound
// of our own: the toolkit's accessibility bridge connects to the bus while
// the window is built and waits without bound for a daemon that accepts
// and never answers (stopped, or hung).
enum class SessionBusState {
    Answers,     // the daemon replied to the first step of a connection
    Unreachable, // no address, no socket or a refusal: a connection fails at once
    Silent,      // it took the connection and said nothing in time
};

SessionBusState ProbeSessionBus(std::chrono::milliseconds patience);
