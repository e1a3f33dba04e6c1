#include "run_interrupt.h"

#include <csignal>
#include <pthread.h>

namespace {

volatile std::sig_atomic_t Received = 0; // written by the handler only

extern "C" void OnStopSignal(int signal)
{
    Received = signal;
}

} // namespace

RunInterrupt::RunInterrupt()
{
    Received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on where they were (a write cut short could lose
    // part of a line); the handler goes after its first call, so that a
    // second signal ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &oldInterrupt_);
    sigaction(SIGTERM, &action, &oldTerminate_);
}

RunInterrupt::~RunInterrupt()
{
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    sigaction(SIGTERM, &oldTerminate_, nullptr);
}

int StopSignal()
{
    return Received;
}

void BlockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}
