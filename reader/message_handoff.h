#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "current_core.h"
#include "run_interrupt.h"

// Messages handed from the thread that makes them to the one that handles
// them through a slot for one: the maker waits while the slot is full, the
// handler while it is empty. A message handled is given back to go on the
// thread that made it, so that its memory returns to where it came from
// without the two threads contending for the allocator. At most three
// messages are held at once: the one being made, the one in the slot and
// the one being handled.
// A side that finds the slot not as it needs it looks again for a short
// while before it sleeps: the other is about to get there (a message takes
// some 100 µs), and a thread that sleeps is woken on the core of the one
// that wakes it when the other core is busy, so that the two would end up
// taking turns on one core. It looks only while the two run on different
// cores: on one core, looking would only keep the other from running.
// Every so many waits it looks all the same, so that the system can move
// the other to a free core.
template <typename T> class MessageHandoff {
public:
    // The maker's side: false when the handler is gone, the message dropped.
    // The message given back last goes here.
    bool put(T&& item)
    {
        std::optional<T> spent;
        std::unique_lock lock = await([this] { return !full_.load(std::memory_order_acquire); },
                                      [this] { return !slot_ || closed_; }, maker_, handler_);
        if (closed_)
            return false;
        slot_.emplace(std::move(item));
        spent = std::exchange(spent_, std::nullopt);
        lock.unlock();
        // Told once the lock is free: the other side, looking, takes the
        // lock as soon as it sees this, and would find it still held.
        full_.store(true, std::memory_order_release);
        changed_.notify_all();
        return true;
    }

    // The maker is done, normally or by `failure` (rethrown to the handler
    // once the messages before it are handled).
    void end(std::exception_ptr failure = nullptr)
    {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
            failure_ = std::move(failure);
        }
        changed_.notify_all();
    }

    // The handler's side: the next message, nullopt once the maker is done.
    std::optional<T> take()
    {
        std::unique_lock lock =
            await([this] { return full_.load(std::memory_order_acquire); },
                  [this] { return slot_.has_value() || ended_; }, handler_, maker_);
        if (!slot_) {
            if (failure_)
                std::rethrow_exception(std::exchange(failure_, nullptr));
            return std::nullopt;
        }
        std::optional<T> item = std::exchange(slot_, std::nullopt);
        lock.unlock();
        full_.store(false, std::memory_order_release);
        changed_.notify_all();
        return item;
    }

    // The handler's side: a message handled, for the maker to let go.
    void giveBack(T&& item)
    {
        std::optional<T> earlier; // let go here only when the maker has ended
        const std::lock_guard lock(mutex_);
        earlier = std::exchange(spent_, std::move(item));
    }

    // The handler leaves: the maker's next put() returns false.
    void close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

private:
    // One side: the core it last ran on, and how often it waited.
    struct Side {
        std::atomic<int> core = -1;
        unsigned waits = 0; // its own thread's only
    };
    static constexpr std::chrono::microseconds Look{200};
    static constexpr unsigned Retry = 64; // every so many waits it looks all the same

    // Looks for `ready` for a while, when `other` runs on another core, then
    // waits under the lock until `done`; the lock held when it returns.
    template <typename Ready, typename Done>
    std::unique_lock<std::mutex> await(const Ready& ready, const Done& done, Side& own,
                                       const Side& other)
    {
        const int core = CurrentCore();
        own.core.store(core, std::memory_order_relaxed);
        if (!ready() && (++own.waits % Retry == 0 || core < 0 ||
                         other.core.load(std::memory_order_relaxed) != core)) {
            const auto until = std::chrono::steady_clock::now() + Look;
            while (!ready() && std::chrono::steady_clock::now() < until) {
            }
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, done);
        return lock;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<T> slot_;
    std::atomic<bool> full_ = false; // slot_ holds a message, for a look without the lock
    std::optional<T> spent_;
    Side maker_;
    Side handler_;
    bool ended_ = false;
    bool closed_ = false;
    std::exception_ptr failure_;
};

// Runs make() on a thread of its own, which hands each message it makes to
// put() (false: stop making), and handle() on each on this one, in order
// (each goes on the making thread after it),
// the making of the next overlapping the handling of the one before. The
// making thread takes no SIGINT or SIGTERM: they go to this one. When
// handle() throws, the making ends after the message it is at and the
// exception goes on from here; what make() throws is rethrown here after
// the messages before it are handled. No thread outlives the call.
template <typename T>
void MakeAndHandle(const std::function<void(const std::function<bool(T&&)>& put)>& make,
                   const std::function<void(T&)>& handle)
{
    MessageHandoff<T> handoff;
    const std::jthread maker([&] {
        try {
            BlockStopSignals();
            make([&](T&& item) { return handoff.put(std::move(item)); });
            handoff.end();
        } catch (...) {
            handoff.end(std::current_exception());
        }
    });
    // Gone first, however this ends: the maker stops at its next message
    // and is joined.
    struct Closing {
        MessageHandoff<T>& handoff;
        ~Closing() { handoff.close(); }
    } const closing{handoff};
    while (std::optional<T> item = handoff.take()) {
        handle(*item);
        handoff.giveBack(std::move(*item));
    }
}
