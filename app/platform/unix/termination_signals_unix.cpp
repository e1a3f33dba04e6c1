/*
 * Carries termination signals from the handler into the Qt event loop, where ordinary code may
 * run. OnSignal writes a byte to one end of a socket pair, and a notifier on the other end runs
 * the callback. The descriptors are file-wide because a signal handler takes no context, so one
 * TerminationSignals may exist at a time.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end, for the signal handler: the only state it may touch.
volatile sig_atomic_t signalSocket = -1;
int readSocket = -1;

void OnSignal(int)
{
    const char byte = 1;
    // write is among the few calls allowed in a signal handler. The socket does not block, so a
    // full buffer drops the byte, which does no harm: unread bytes already wait to wake the loop.
    [[maybe_unused]] const ssize_t ignored = ::write(signalSocket, &byte, 1);
}

} // namespace

struct TerminationSignals::Watch {
    std::unique_ptr<QSocketNotifier> notifier;
};

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)), watch_(std::make_unique<Watch>())
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0)
        throw std::runtime_error(std::string("cannot set up signal handling: ") +
                                 std::strerror(errno));
    signalSocket = sockets[0];
    readSocket = sockets[1];
    watch_->notifier = std::make_unique<QSocketNotifier>(readSocket, QSocketNotifier::Read);
    connect(watch_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Emptied until read would block, or the notifier would fire again for the same bytes.
        // Several signals arriving together thus lead to one callback.
        while (::read(readSocket, bytes, sizeof bytes) > 0) {
        }
        onSignal_();
    });

    // Handlers go in last, once the socket and its notifier are ready to receive.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : HandledSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default handling comes back first, so that no handler can write to a descriptor that is
    // closed, or reused, further down.
    for (int signal : HandledSignals)
        std::signal(signal, SIG_DFL);
    // The notifier must go before the descriptor it watches is closed.
    watch_->notifier.reset();
    ::close(signalSocket);
    ::close(readSocket);
    signalSocket = -1;
    readSocket = -1;
}
