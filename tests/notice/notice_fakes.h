#pragma once

// Stand-ins for the notice's seams: a bus that keeps every call until the
// test answers it, tools that never run, and a clock the test moves on.

#include <QDBusMessage>

#include <map>
#include <vector>

#include "notice_seams.h"

class FakeBus : public NoticeBus {
public:
    struct Call {
        QDBusMessage message;
        std::chrono::milliseconds patience;
        Handler answer;
        bool answered = false;
    };

    void call(const QDBusMessage& message, std::chrono::milliseconds patience,
              Handler answer) override
    {
        calls.push_back({message, patience, std::move(answer)});
    }
    void send(const QDBusMessage& message) override { sent.push_back(message); }
    void listen(const QString& interface, const QString& member, Handler handler) override
    {
        listeners[interface + u'.' + member].push_back(std::move(handler));
    }
    QString uniqueName() const override { return QStringLiteral(":1.7"); }

    // The last call of `member` not yet answered; nullptr when there is none.
    Call* pending(const QString& member)
    {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->message.member() == member && !call->answered)
                return &*call;
        return nullptr;
    }
    int count(const QString& member) const
    {
        int found = 0;
        for (const Call& call : calls)
            found += call.message.member() == member;
        return found;
    }
    int sentCount(const QString& member) const
    {
        int found = 0;
        for (const QDBusMessage& message : sent)
            found += message.member() == member;
        return found;
    }
    // Answers the pending call of `member`; false when there is none.
    bool answer(const QString& member, const QVariantList& arguments, const QString& sender,
                bool answered = true)
    {
        Call* call = pending(member);
        if (!call)
            return false;
        call->answered = true;
        call->answer({answered, sender, QString(), arguments});
        return true;
    }
    void signal(const QString& interface, const QString& member, const QString& sender,
                const QString& path, const QVariantList& arguments)
    {
        const auto handlers = listeners[interface + u'.' + member];
        for (const Handler& handler : handlers)
            handler({true, sender, path, arguments});
    }

    std::vector<Call> calls;
    std::vector<QDBusMessage> sent;
    std::map<QString, std::vector<Handler>> listeners;
};

class FakeTools : public NoticeTools {
public:
    struct Start {
        QList<QByteArray> arguments;
        Ended ended;
    };
    bool start(const QList<QByteArray>& arguments, Ended ended) override
    {
        started.push_back({arguments, std::move(ended)});
        return !missing.contains(arguments.value(0));
    }
    std::vector<Start> started;
    QList<QByteArray> missing; // programs that cannot be started
};

class FakeClock : public NoticeClock {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> then) override
    {
        due.emplace(now + delay, std::move(then));
    }
    // Moves the time on, running what falls due in order.
    void advance(std::chrono::milliseconds step)
    {
        const auto until = now + step;
        while (!due.empty() && due.begin()->first <= until) {
            auto next = due.extract(due.begin());
            now = next.key();
            next.mapped()();
        }
        now = until;
    }
    std::chrono::milliseconds now{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> due;
};
