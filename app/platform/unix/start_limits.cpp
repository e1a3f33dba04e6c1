/*
 * Measures whether the process can get the descriptors, address space and threads that the window
 * needs. The first two read limits and leave the verdict to the rules in start_limit_rules.h,
 * while threads are tried for real by starting them. A limit that cannot be read is not held
 * against the start. Two effects outlast the checks: a raised soft descriptor limit and the global
 * pool's single painting thread.
 */
#include "start_limits.h"

#include <QSemaphore>
#include <QThreadPool>

#include <dirent.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "start_limit_rules.h"

namespace {

// The window system's event reader (two on Wayland), the bus connection
// and the painting helper.
constexpr int NeededThreads = 4;

std::string Number(unsigned long long value)
{
    return std::to_string(value);
}

Limit LimitOf(rlim_t value)
{
    return value == RLIM_INFINITY ? Limit() : Limit(value);
}

std::optional<int> OpenDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return std::nullopt;
    int count = 0;
    // Skips "." and "..". With descriptors 0, 1 and 2 open, the listing shows four entries, its
    // own included, and the result is 3.
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(folder);
    return count - 1; // the listing's own
}

// Threads that wait until all have started, then end together.
class ThreadTrial {
public:
    // Holding every thread until the last is created proves that they can exist at the same time;
    // threads that ended at once could pass one after another under a limit too low for all. An
    // object serves one call, as neither the release flag nor the thread list is reset.
    bool startAll(int count)
    {
        bool started = true;
        for (int i = 0; i < count && started; ++i) {
            pthread_t thread{};
            started = ::pthread_create(&thread, nullptr, &ThreadTrial::wait, this) == 0;
            if (started)
                threads_.push_back(thread);
        }
        {
            // Release comes even after a failed start, because the threads already created are
            // waiting and the joins below would otherwise never return. Joining also keeps this
            // object alive for as long as they use it.
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
        for (const pthread_t thread : threads_)
            ::pthread_join(thread, nullptr);
        return started;
    }

private:
    static void* wait(void* self)
    {
        auto* trial = static_cast<ThreadTrial*>(self);
        std::unique_lock lock(trial->mutex_);
        // The predicate covers a thread that gets here after the notification: it sees the flag
        // set and does not sleep.
        trial->releasedChanged_.wait(lock, [trial] { return trial->released_; });
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
    std::vector<pthread_t> threads_;
};

// The raster painter hands long runs of spans to the global thread pool and
// waits for them; with one thread started now and never expiring, it never
// needs another.
bool StartPaintingThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(1);
    // Shared with the task, so the semaphore still exists if the task runs after the one-second
    // wait has given up.
    auto ran = std::make_shared<QSemaphore>();
    pool->start([ran] { ran->release(); });
    return ran->tryAcquire(1, 1000);
}

} // namespace

std::optional<std::string> OpenFilesShortfall()
{
    rlimit limit{};
    const std::optional<int> open = OpenDescriptors();
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || !open)
        return std::nullopt;
    const OpenFilesStep step =
        OpenFilesStepFor(LimitOf(limit.rlim_cur), LimitOf(limit.rlim_max), unsigned(*open));
    if (step.enough)
        return std::nullopt;
    // Raising the soft limit up to the hard one needs no privilege. If the call is refused all the
    // same, the shortfall is reported.
    if (step.raiseSoftTo) {
        limit.rlim_cur = rlim_t(*step.raiseSoftTo);
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return std::nullopt;
    }
    return step.shortfall;
}

std::optional<std::string> AddressSpaceShortfall()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return std::nullopt;
    return AddressSpaceShortfallOf(LimitOf(limit.rlim_cur));
}

std::optional<std::string> ThreadsShortfall()
{
    ThreadTrial trial;
    // The trial threads have been joined by the time the painting thread starts, so they do not
    // compete with it for the limit.
    if (trial.startAll(NeededThreads) && StartPaintingThread())
        return std::nullopt;
    rlimit limit{};
    // The limit is read just to word the message; the failed start has already decided the
    // outcome.
    const bool limited = ::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    return "too few threads can be started for the window (" +
           (limited ? "the process limit is " + Number(limit.rlim_cur)
                    : std::string("the system has none to give")) +
           ", and the window needs " + Number(NeededThreads) + " besides the main one)";
}
