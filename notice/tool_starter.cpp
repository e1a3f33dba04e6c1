#include "tool_starter.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "spawn_detached.h"

// One started tool: its pidfd, read once it has ended.
class ToolStarter::Watch {
public:
    Watch(pid_t child, int pidfd, Ended ended)
        : child_(child), pidfd_(pidfd), notifier_(pidfd, QSocketNotifier::Read)
    {
        QObject::connect(
            &notifier_, &QSocketNotifier::activated, &notifier_, [this, ended = std::move(ended)] {
                notifier_.setEnabled(false);
                int status = 0;
                if (::waitpid(child_, &status, 0) != child_)
                    status = 0xff00; // unknown: as exit status 255
                ended(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            });
    }
    ~Watch() { ::close(pidfd_); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    pid_t child_;
    int pidfd_;
    QSocketNotifier notifier_;
};

ToolStarter::ToolStarter() = default;
ToolStarter::~ToolStarter() = default;

bool ToolStarter::start(const QList<QByteArray>& arguments, Ended ended)
{
    const pid_t child = SpawnWatched(arguments);
    const int pidfd = child > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, child, 0)) : -1;
    if (pidfd < 0) {
        // Started but not to be watched (no pidfd): taken as started.
        // Answered from the event loop, as a tool that ended would be.
        QTimer::singleShot(
            0, [ended = std::move(ended), child] { ended(child > 0 ? 0 : NotStarted); });
        return child > 0;
    }
    watches_.push_back(std::make_unique<Watch>(child, pidfd, std::move(ended)));
    return true;
}
