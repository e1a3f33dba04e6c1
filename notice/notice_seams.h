#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// What the saved-file notice needs from the world, each behind a small
// interface: the session bus, the starting of tools, and the clock. The
// helper uses the real ones (session_bus_seam, tool_starter, timer_clock);
// the unit test drives the notice through fakes, with no bus and no process.

// A reply or a signal as the notice sees it: who sent it, on what object,
// and its arguments. A call that failed (an error, or no answer in time)
// gets one with `answered` false.
struct BusMessage {
    bool answered = true;
    QString sender; // the sender's unique name (":1.42")
    QString path;
    QVariantList arguments;
};

class NoticeBus {
public:
    using Handler = std::function<void(const BusMessage&)>;
    virtual ~NoticeBus() = default;
    // Sends `call`; `answer` later gets the reply, or a failure (also when
    // `patience` ran out).
    virtual void call(const QDBusMessage& call, std::chrono::milliseconds patience,
                      Handler answer) = 0;
    // Sends `call` and wants no answer.
    virtual void send(const QDBusMessage& call) = 0;
    // Every signal named `member` of `interface`, from any sender on any
    // path, goes to `handler`: the notice itself checks who sent it.
    virtual void listen(const QString& interface, const QString& member, Handler handler) = 0;
    // This connection's own name on the bus (":1.42").
    virtual QString uniqueName() const = 0;
};

class NoticeTools {
public:
    using Ended = std::function<void(int status)>;
    // The status a tool reports when it could not be started at all.
    static constexpr int NotStarted = 127;
    virtual ~NoticeTools() = default;
    // Starts a program with exactly these arguments (no shell); `ended`
    // later gets its exit status (128 + the signal when one killed it), or
    // NotStarted. Returns false when the program could not be started (it
    // is not found or not runnable): `ended` then gets NotStarted too.
    virtual bool start(const QList<QByteArray>& arguments, Ended ended) = 0;
};

class NoticeClock {
public:
    virtual ~NoticeClock() = default;
    // Runs `then` once, `delay` from now, from the event loop.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> then) = 0;
};
