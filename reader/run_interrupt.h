#pragma once

#include <csignal>

// SIGINT and SIGTERM while a run is on. The first asks the run to stop: it
// finishes the record it is at, says how far it got and exits 130; a second
// one ends the process as the signal does (after a wait for input, say).
class RunInterrupt {
public:
    RunInterrupt();  // takes the two signals
    ~RunInterrupt(); // gives them back as they were
    RunInterrupt(const RunInterrupt&) = delete;
    RunInterrupt& operator=(const RunInterrupt&) = delete;

private:
    struct sigaction oldInterrupt_ {};
    struct sigaction oldTerminate_ {};
};

// The signal that asked the run to stop, 0 while none has. A signal's
// handler can only leave word where anyone may look: this is that word.
int StopSignal();

// For a thread of the run's own: SIGINT and SIGTERM are left to the others,
// so that they reach the thread that stops the run, as with one thread.
void BlockStopSignals();

// Thrown from inside the reading when StopSignal() is set, to leave it at
// once; caught where the run ends.
struct RunStopped {};

// Exit status of a run stopped by a signal.
inline constexpr int InterruptedStatus = 130;
