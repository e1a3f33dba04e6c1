// MakeAndHandle: the messages made on a thread of their own and handled on
// the caller's, in order, never more than three held; a handler that
// throws stops the maker and the exception comes out; a maker that throws
// has the messages before it handled first. Every row ends, none hangs.
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "message_handoff.h"

namespace {

// A message that counts how many of its kind are alive and the most there
// were.
class Counted {
public:
    struct Counts {
        std::atomic<int> alive = 0;
        std::atomic<int> most = 0;
    };
    Counted(int number, Counts& counts) : number_(number), counts_(&counts)
    {
        const int now = ++counts.alive;
        int most = counts.most;
        while (now > most && !counts.most.compare_exchange_weak(most, now)) {
        }
    }
    Counted(Counted&& other) noexcept
        : number_(other.number_), counts_(std::exchange(other.counts_, nullptr))
    {
    }
    Counted& operator=(Counted&& other) noexcept
    {
        if (this != &other) {
            if (counts_)
                --counts_->alive;
            number_ = other.number_;
            counts_ = std::exchange(other.counts_, nullptr);
        }
        return *this;
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    ~Counted()
    {
        if (counts_)
            --counts_->alive;
    }
    int number() const { return number_; }

private:
    int number_;
    Counts* counts_;
};

struct MakerFailed : std::runtime_error {
    MakerFailed() : std::runtime_error("the maker failed") {}
};
struct HandlerFailed : std::runtime_error {
    HandlerFailed() : std::runtime_error("the handler failed") {}
};

} // namespace

class TestMessageHandoff : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void makeAndHandle_data();
    void makeAndHandle();
};

void TestMessageHandoff::makeAndHandle_data()
{
    QTest::addColumn<int>("count");          // messages the maker would make
    QTest::addColumn<int>("makerFailsAt");   // -1: never
    QTest::addColumn<int>("handlerFailsAt"); // -1: never
    QTest::addColumn<int>("handled");        // messages handled before the end
    QTest::addColumn<QString>("failure");    // what comes out, empty for nothing

    QTest::newRow("every message in order") << 200 << -1 << -1 << 200 << QString();
    QTest::newRow("no message") << 0 << -1 << -1 << 0 << QString();
    QTest::newRow("one message") << 1 << -1 << -1 << 1 << QString();
    QTest::newRow("the handler fails: the maker stops too")
        << 100000 << -1 << 3 << 3 << QStringLiteral("handler");
    QTest::newRow("the handler fails at the first")
        << 100000 << -1 << 0 << 0 << QStringLiteral("handler");
    QTest::newRow("the maker fails: those before are handled first")
        << 100 << 5 << -1 << 5 << QStringLiteral("maker");
    QTest::newRow("the maker fails at once") << 100 << 0 << -1 << 0 << QStringLiteral("maker");
}

void TestMessageHandoff::makeAndHandle()
{
    QFETCH(int, count);
    QFETCH(int, makerFailsAt);
    QFETCH(int, handlerFailsAt);
    QFETCH(int, handled);
    QFETCH(QString, failure);

    Counted::Counts counts;
    std::atomic<int> made = 0;
    std::vector<int> seen;
    std::thread::id makerThread;
    const auto make = [&](const std::function<bool(Counted &&)>& put) {
        makerThread = std::this_thread::get_id();
        for (int i = 0; i < count; ++i) {
            if (i == makerFailsAt)
                throw MakerFailed();
            ++made;
            if (!put(Counted(i, counts)))
                return;
        }
    };
    const auto handle = [&](Counted& message) {
        if (int(seen.size()) == handlerFailsAt)
            throw HandlerFailed();
        seen.push_back(message.number());
    };
    QString thrown;
    try {
        MakeAndHandle<Counted>(make, handle);
    } catch (const MakerFailed&) {
        thrown = QStringLiteral("maker");
    } catch (const HandlerFailed&) {
        thrown = QStringLiteral("handler");
    }
    QCOMPARE(thrown, failure);
    QCOMPARE(int(seen.size()), handled);
    for (int i = 0; i < int(seen.size()); ++i)
        QCOMPARE(seen.at(std::size_t(i)), i);
    // The one being made, the one waiting, the one being handled.
    QVERIFY2(counts.most <= 3, qPrintable(QStringLiteral("%1 held at once").arg(counts.most)));
    QCOMPARE(counts.alive.load(), 0);
    if (count > 0 && makerFailsAt != 0)
        QVERIFY(makerThread != std::this_thread::get_id());
    // A handler that fails stops the making within the messages held.
    if (failure == QStringLiteral("handler"))
        QVERIFY2(made <= handled + 3, qPrintable(QStringLiteral("%1 made").arg(made.load())));
}

QTEST_GUILESS_MAIN(TestMessageHandoff)
#include "tst_message_handoff.moc"
