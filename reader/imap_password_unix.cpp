/*
 * Gets a password from one of three sources: a shell command, ~/.netrc or the terminal.
 * PasswordFor picks the source; the command and the terminal both read through FirstLine, which
 * holds the deadline. A failure comes back as text in `problem`, with `text` empty.
 */
#include "imap_password.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "input_files.h"

extern char** environ;

namespace {

constexpr int PromptSeconds = 300;
constexpr std::size_t MaxPassword = 4096;

// Reads up to the first line end from `fd`, waiting at most `seconds` in all.
std::string FirstLine(int fd, int seconds, bool& timedOut)
{
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole line: each turn polls only for what is left, so input trickling
    // in byte by byte cannot stretch the wait.
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::string line;
    timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd wait{fd, POLLIN, 0};
        const int ready = left > 0 ? ::poll(&wait, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true;
            return line;
        }
        // Reading single bytes leaves whatever follows the line end unread in the descriptor.
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file, an error or a full line ends the reading with what has been gathered so
        // far; `timedOut` stays false.
        if (n <= 0 || c == '\n' || line.size() >= MaxPassword)
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

Password FromCommand(const std::string& command, int timeoutSeconds)
{
    int pipe[2];
    // Close-on-exec keeps both pipe ends out of the child; the dup2 onto its standard output makes
    // a copy without that flag.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {{}, std::string("cannot run the password command: ") + std::strerror(errno)};
    FileDescriptor readEnd(pipe[0]);
    FileDescriptor writeEnd(pipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, "/bin/sh", &actions, nullptr,
                                      const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go, or FirstLine would see no end of file when the command
    // exits without printing.
    writeEnd = FileDescriptor();
    // posix_spawn returns the error number instead of setting errno.
    if (spawned != 0)
        return {{}, std::string("cannot run the password command: ") + std::strerror(spawned)};
    bool timedOut = false;
    Password password{FirstLine(readEnd.get(), timeoutSeconds, timedOut), {}};
    // Closed before the wait, so a command that goes on printing gets a broken pipe instead of
    // blocking on a full one.
    readEnd = FileDescriptor();
    int status = 0;
    if (timedOut) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return {{},
                "the password command gave no line within " + std::to_string(timeoutSeconds) +
                    " s"};
    }
    // Its first line is all that is wanted; what it does after is bounded too.
    for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
        // Each turn sleeps 100 ms, so a limit of 30 s is 300 turns before the kill.
        if (waited >= timeoutSeconds * 10) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        ::usleep(100000);
    }
    // Only a normal exit with a nonzero code is a failure. A command ended by a signal, be it the
    // kill above or SIGPIPE from the closed pipe, keeps the line it gave.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return {{},
                "the password command failed (exit " + std::to_string(WEXITSTATUS(status)) + ")"};
    if (password.text.empty())
        return {{}, "the password command printed no password"};
    return password;
}

// Turns the terminal's echo off for its lifetime and restores the saved settings at the end, on
// every return path of the caller. TCSAFLUSH also drops input not yet read, at both changes.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        if (::tcgetattr(fd, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            on_ = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (on_)
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool on() const { return on_; }

private:
    int fd_;
    termios saved_{};
    bool on_ = false;
};

Password FromTerminal(const ImapAddress& address)
{
    // The controlling terminal rather than standard input, which may be redirected.
    const FileDescriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0)
        return {{},
                "no password: none in ~/.netrc for " + address.user + " at " + address.host +
                    ", no --password-command, and no terminal to ask on"};
    // Declared after `tty`, so it is destroyed first and restores the echo while the descriptor is
    // still open.
    const EchoOff echoOff(tty.get());
    if (!echoOff.on())
        return {{}, "no password: the terminal cannot hide what is typed"};
    const std::string prompt = "Password for " + address.user + "@" + address.host + ": ";
    (void)!::write(tty.get(), prompt.data(), prompt.size());
    bool timedOut = false;
    Password password{FirstLine(tty.get(), PromptSeconds, timedOut), {}};
    (void)!::write(tty.get(), "\n", 1);
    if (timedOut)
        return {{}, "no password typed within " + std::to_string(PromptSeconds) + " s"};
    return password;
}

} // namespace

// Reads the text as words parted by white space. An entry is judged only when the next one starts
// or the text ends, because login and password may come in either order. The first entry that fits
// wins, and "default" fits any host.
std::string NetrcPassword(const std::string& netrcText, const std::string& host,
                          const std::string& user)
{
    std::istringstream in(netrcText);
    std::string token;
    bool inMachine = false;
    std::string login, password;
    const auto matched = [&] { return inMachine && login == user && !password.empty(); };
    while (in >> token) {
        if (token == "machine" || token == "default") {
            if (matched())
                return password;
            std::string name;
            if (token == "machine")
                in >> name;
            inMachine = token == "default" || name == host;
            login.clear();
            password.clear();
        } else if (token == "login") {
            in >> login;
        } else if (token == "password") {
            in >> password;
        } else if (token == "macdef") {
            // A macro's body runs to the next empty line and is skipped, so that its words aren't
            // taken for keywords.
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line) && !line.empty()) {
            }
        }
    }
    return matched() ? password : std::string();
}

Password PasswordFor(const ImapAddress& address, const std::string& command, int timeoutSeconds)
{
    // A given command is the only source: when it fails, neither ~/.netrc nor the terminal is
    // tried.
    if (!command.empty())
        return FromCommand(command, timeoutSeconds);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        const LoadedFile netrc = LoadFile(std::string(home) + "/.netrc");
        // A missing or unreadable ~/.netrc is no error; the terminal is asked instead.
        if (netrc.bytes) {
            const std::string found =
                NetrcPassword(netrc.bytes->toStdString(), address.host, address.user);
            if (!found.empty())
                return {found, {}};
        }
    }
    return FromTerminal(address);
}
