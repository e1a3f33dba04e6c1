/*
 * Finds out whether the session bus talks back, within one deadline shared by all the waits.
 * SessionBusSocket turns the environment into a socket address, and ProbeSessionBus connects to it
 * without blocking and sends the opening of a D-Bus login. WaitFor bounds each wait. What comes
 * back, or fails to, decides between the three states, and the descriptor is closed on every way
 * out.
 */
#include "session_bus_probe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// An abstract name lives in Linux's socket namespace rather than the file system; the flag decides
// how the name is laid out in sockaddr_un.
struct SocketAddress {
    std::string name;
    bool abstract = false;
};

// A D-Bus address value's %XX escapes undone.
std::string Unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // An escape needs two characters after the percent sign, so a cut-off one is kept as it
        // stands: "%2dx" gives "-x", while "%2" stays "%2".
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(
                std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The first unix: entry of the bus's address list (what libdbus tries
// first), or the socket at its usual place when no address is set.
std::optional<SocketAddress> SessionBusSocket()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty variable counts as unset. Without a runtime folder either, there is no place to
    // look.
    if (address == nullptr || *address == '\0') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0')
            return std::nullopt;
        return SocketAddress{std::string(runtime) + "/bus", false};
    }
    std::string_view rest(address);
    while (!rest.empty()) {
        // With no separator left, find gives npos and the minimum becomes the whole remainder; the
        // same clamp below keeps remove_prefix within the view. For "unix:path=/a;unix:path=/b"
        // the first entry is "unix:path=/a".
        const std::size_t end = std::min(rest.find(';'), rest.size());
        std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!entry.starts_with("unix:"))
            return std::nullopt; // another transport: not ours to judge
        entry.remove_prefix(5);
        // Pairs with other keys, such as guid, are passed over. A unix: entry with neither path
        // nor abstract falls through to the next entry in the list.
        while (!entry.empty()) {
            const std::size_t comma = std::min(entry.find(','), entry.size());
            const std::string_view pair = entry.substr(0, comma);
            entry.remove_prefix(std::min(comma + 1, entry.size()));
            if (pair.starts_with("path="))
                return SocketAddress{Unescaped(pair.substr(5)), false};
            if (pair.starts_with("abstract="))
                return SocketAddress{Unescaped(pair.substr(9)), true};
        }
    }
    return std::nullopt;
}

// Owns one descriptor and closes it at scope end; copying is barred because two owners would close
// it twice. A negative value from a failed socket call is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` on the socket until the deadline; false when it ran out.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // The time left is worked out anew on each round, so interruptions by signals cannot
        // stretch the wait past the deadline. Less than a whole millisecond truncates to zero and
        // counts as run out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // let the read or write say what is wrong
    }
}

} // namespace

SessionBusState ProbeSessionBus(std::chrono::milliseconds patience)
{
    const auto deadline = Clock::now() + patience;
    const std::optional<SocketAddress> target = SessionBusSocket();
    if (!target)
        return SessionBusState::Unreachable;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts after a leading zero byte, which the zeroed structure already
    // supplies.
    const std::size_t offset = target->abstract ? 1 : 0;
    // The comparison leaves room for one extra byte in both forms: the leading zero of an abstract
    // name or the closing zero of a path. With Linux's 108-byte sun_path, 107 characters fit.
    if (target->name.size() + offset >= sizeof address.sun_path)
        return SessionBusState::Unreachable;
    std::memcpy(address.sun_path + offset, target->name.data(), target->name.size());
    // The length must be exact for abstract names, where trailing zeros would be part of the name.
    // A path counts its closing zero instead: "/run/bus" adds 8 + 1 bytes, and an abstract name of
    // 8 characters adds 1 + 8.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               target->name.size() + (target->abstract ? 0 : 1));

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return SessionBusState::Unreachable;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return SessionBusState::Unreachable;
        if (!WaitFor(socket.get(), POLLOUT, deadline))
            return SessionBusState::Silent; // its backlog is full: nobody takes connections
    }

    // The first step of every D-Bus connection: a zero byte and an AUTH line.
    // Any line back, accepting or not, means a daemon is listening.
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    // EXTERNAL carries the user id as the hex of its decimal digits, so uid 1000 is sent as
    // 31303030.
    for (const char digit : std::to_string(::getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        hello += hex;
    }
    hello += "\r\n";
    // MSG_NOSIGNAL makes a peer that has already closed show up as an error here rather than as
    // SIGPIPE. A partly sent greeting counts as a failure too.
    if (::send(socket.get(), hello.data(), hello.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(hello.size()))
        return SessionBusState::Unreachable;
    char reply[64];
    if (!WaitFor(socket.get(), POLLIN, deadline))
        return SessionBusState::Silent;
    // A wait can also end because the peer hung up; recv then gives zero or an error, which is not
    // an answer.
    return ::recv(socket.get(), reply, sizeof reply, 0) > 0 ? SessionBusState::Answers
                                                            : SessionBusState::Unreachable;
}
