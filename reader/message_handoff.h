#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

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
// taking turns on one core. How long it looks adapts: it halves each time
// the other did not come in time (the other is not running: the cores are
// busy with other work, or the two share one) and doubles each time it
// came while looking, up to 200 µs, tried again now and then.
template <typename T> class MessageHandoff {
public:
    // The maker's side: false when the handler is gone, the message dropped.
    // The message given back last goes here.
    bool put(T&& item)
    {
        std::optional<T> spent;
        AwaitBriefly([this] { return !full_.load(std::memory_order_acquire); }, makerLooks_);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !slot_ || closed_; });
        if (closed_)
            return false;
        slot_.emplace(std::move(item));
        full_.store(true, std::memory_order_release);
        spent = std::exchange(spent_, std::nullopt);
        lock.unlock();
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
        AwaitBriefly([this] { return full_.load(std::memory_order_acquire); }, handlerLooks_);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return slot_.has_value() || ended_; });
        if (!slot_) {
            if (failure_)
                std::rethrow_exception(std::exchange(failure_, nullptr));
            return std::nullopt;
        }
        std::optional<T> item = std::exchange(slot_, std::nullopt);
        full_.store(false, std::memory_order_release);
        lock.unlock();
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
    // How long one side looks before it sleeps; each side's its own.
    struct Looking {
        std::chrono::nanoseconds budget = Longest;
        unsigned waits = 0;
    };
    static constexpr std::chrono::nanoseconds Longest = std::chrono::microseconds(200);
    static constexpr std::chrono::nanoseconds Shortest = std::chrono::microseconds(1);
    static constexpr unsigned Retry = 64; // every so many waits the longest look again

    // Until `ready` or for `looking`'s budget; the caller then looks under the lock.
    template <typename Ready> static void AwaitBriefly(const Ready& ready, Looking& looking)
    {
        if (ready())
            return;
        const auto budget = ++looking.waits % Retry == 0 ? Longest : looking.budget;
        const auto until = std::chrono::steady_clock::now() + budget;
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= until) {
                looking.budget = std::max(looking.budget / 2, Shortest);
                return;
            }
        }
        looking.budget = std::min(looking.budget * 2, Longest);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<T> slot_;
    std::atomic<bool> full_ = false; // slot_ holds a message, for a look without the lock
    std::optional<T> spent_;
    Looking makerLooks_;   // the maker's own
    Looking handlerLooks_; // the handler's own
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
