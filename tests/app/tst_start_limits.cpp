// The start-up limits at their edges: the rules on values (31, 32 and 33
// free descriptors, a soft limit below the hard one, 255 and 256 MiB of
// address space), then the open-file limit of a child process of our own,
// raised for real or refused.
#include <QtTest>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "start_limit_rules.h"
#include "start_limits.h"

namespace {

constexpr qint64 Unlimited = -1;
constexpr qint64 MiB = 1024 * 1024;

Limit LimitOf(qint64 value)
{
    return value == Unlimited ? Limit() : Limit(static_cast<unsigned long long>(value));
}

int OpenNow()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(folder);
    return count - 1;
}

// Runs `work` in a child: the status it exits with, or -1.
template <typename Work> int InChild(const Work& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(work());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestStartLimits : public QObject {
    Q_OBJECT
private slots:
    void openFiles_data();
    void openFiles();
    void addressSpace_data();
    void addressSpace();
    void softLimitRaised();
    void tooFewRefused();
};

// With 20 open; `raisedTo` is the soft limit to set, -1 for none.
void TestStartLimits::openFiles_data()
{
    QTest::addColumn<qint64>("soft");
    QTest::addColumn<qint64>("hard");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<qint64>("raisedTo");
    QTest::newRow("31 free, the hard limit as low")
        << qint64(51) << qint64(51) << false << qint64(-1);
    QTest::newRow("32 free") << qint64(52) << qint64(52) << true << qint64(-1);
    QTest::newRow("33 free") << qint64(53) << qint64(53) << true << qint64(-1);
    QTest::newRow("soft below hard") << qint64(40) << qint64(4096) << false << qint64(52);
    QTest::newRow("soft 31 free below hard") << qint64(51) << qint64(4096) << false << qint64(52);
    QTest::newRow("soft below an unlimited hard") << qint64(40) << Unlimited << false << qint64(52);
    QTest::newRow("the hard limit just enough") << qint64(40) << qint64(52) << false << qint64(52);
    QTest::newRow("the hard limit one short") << qint64(40) << qint64(51) << false << qint64(-1);
    QTest::newRow("unlimited") << Unlimited << Unlimited << true << qint64(-1);
}

void TestStartLimits::openFiles()
{
    QFETCH(qint64, soft);
    QFETCH(qint64, hard);
    QFETCH(bool, enough);
    QFETCH(qint64, raisedTo);
    const OpenFilesStep step = OpenFilesStepFor(LimitOf(soft), LimitOf(hard), 20);
    QCOMPARE(step.enough, enough);
    QCOMPARE(step.raiseSoftTo, raisedTo < 0 ? Limit() : LimitOf(raisedTo));
    if (!enough)
        QCOMPARE(step.shortfall, "the open-file limit is " + std::to_string(soft) +
                                     " with 20 files open already, and the program needs 32 free");
}

void TestStartLimits::addressSpace_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("shortfall");
    const QString short255 =
        QStringLiteral("the address space is limited to 255 MiB, and the program needs 256 MiB");
    QTest::newRow("255 MiB") << 255 * MiB << short255;
    QTest::newRow("a byte below 256 MiB") << 256 * MiB - 1 << short255;
    QTest::newRow("256 MiB exactly") << 256 * MiB << QString();
    QTest::newRow("257 MiB") << 257 * MiB << QString();
    QTest::newRow("16 MiB") << 16 * MiB
                            << QStringLiteral("the address space is limited to 16 MiB, and the "
                                              "program needs 256 MiB");
    QTest::newRow("unlimited") << Unlimited << QString();
}

void TestStartLimits::addressSpace()
{
    QFETCH(qint64, limit);
    QFETCH(QString, shortfall);
    const std::optional<std::string> said = AddressSpaceShortfallOf(LimitOf(limit));
    QCOMPARE(said.has_value(), !shortfall.isEmpty());
    if (said)
        QCOMPARE(QString::fromStdString(*said), shortfall);
}

// A soft limit below what is needed and a hard one above it: raised, and
// the program starts.
void TestStartLimits::softLimitRaised()
{
    rlimit given{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &given) == 0);
    const int status = InChild([given] {
        const int open = OpenNow();
        // The hard limit may only be lowered, here to room for the test.
        const rlim_t hard = std::min<rlim_t>(given.rlim_max, rlim_t(open + 200));
        if (open < 0 || hard < rlim_t(open + 32))
            return 77;
        const rlimit tight{rlim_t(open + 10), hard};
        if (::setrlimit(RLIMIT_NOFILE, &tight) != 0)
            return 90;
        if (OpenFilesShortfall())
            return 1;
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now.rlim_cur >= rlim_t(open + 32) && now.rlim_max == hard ? 0 : 2;
    });
    if (status == 77)
        QSKIP("the hard open-file limit leaves no room to raise the soft one");
    QCOMPARE(status, 0);
}

// Both limits too low: one line saying so, nothing raised.
void TestStartLimits::tooFewRefused()
{
    const int status = InChild([] {
        const int open = OpenNow();
        const rlimit tight{rlim_t(open + 20), rlim_t(open + 20)};
        if (open < 0 || ::setrlimit(RLIMIT_NOFILE, &tight) != 0)
            return 90;
        const std::optional<std::string> said = OpenFilesShortfall();
        if (!said || !said->starts_with("the open-file limit is "))
            return 1;
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now.rlim_cur == rlim_t(open + 20) ? 0 : 2;
    });
    QCOMPARE(status, 0);
}

QTEST_APPLESS_MAIN(TestStartLimits)
#include "tst_start_limits.moc"
