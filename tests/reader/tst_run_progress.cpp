// The progress line, on a clock the test moves: nothing in the first
// second, then one line rewritten in place at most every 200 ms, erased
// before a note; nothing at all when not shown; the summary a stopped run
// gives.
#include <QTest>

#include <cstdio>
#include <memory>

#include "run_notes.h"
#include "run_progress.h"

namespace {

// What a RunProgress wrote, through a FILE of its own.
class Captured {
public:
    Captured() : file_(open_memstream(&data_, &size_)) {}
    ~Captured()
    {
        std::fclose(file_);
        std::free(data_);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* file() const { return file_; }
    QByteArray text()
    {
        std::fflush(file_);
        return QByteArray(data_, qsizetype(size_));
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

} // namespace

class TestRunProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void line();
    void notShown();
    void heldNotes_data();
    void heldNotes();
};

void TestRunProgress::line()
{
    Captured err;
    std::int64_t now = 5000;
    RunProgress progress(err.file(), true, [&now] { return now; });
    progress.addTotal(4 * 1024 * 1024);
    progress.atFile(QStringLiteral("inbox.mbox"), 4 * 1024 * 1024);
    now += 999;
    progress.message(1024 * 1024);
    progress.found();
    QCOMPARE(err.text(), QByteArray()); // not within the first second
    now += 1;
    progress.message(2 * 1024 * 1024);
    QCOMPARE(err.text(), QByteArray("\r2 messages, 2 MiB of 4 MiB read, 1 application (50%): "
                                    "inbox.mbox\x1b[K"));
    now += 199;
    progress.found();
    QCOMPARE(err.text().count('\r'), 1); // not again within 200 ms
    now += 1;
    progress.found();
    QVERIFY(err.text().endsWith("\r2 messages, 2 MiB of 4 MiB read, 3 applications (50%): "
                                "inbox.mbox\x1b[K"));
    progress.clear();
    QVERIFY(err.text().endsWith("\x1b[K\r\x1b[K"));
    const qsizetype cleared = err.text().size();
    progress.clear(); // nothing on screen: nothing to erase
    QCOMPARE(err.text().size(), cleared);
    QCOMPARE(progress.summary(), std::string("2 messages, 2 MiB of 4 MiB read, 3 applications"));
}

void TestRunProgress::notShown()
{
    Captured err;
    std::int64_t now = 0;
    RunProgress progress(err.file(), false, [&now] { return now; });
    progress.atFile(QStringLiteral("inbox.mbox"), 100);
    now += 10000;
    progress.message(50);
    progress.found();
    progress.clear();
    QCOMPARE(err.text(), QByteArray());
    QCOMPARE(progress.summary(), std::string("1 message, 0 MiB read, 1 application"));
}

// Notes held for the end of the run: one shared by several applications
// said once with their count, one of a single application on its line; a
// full batch said at once, so that a mailbox of any size holds a bounded
// number of them.
void TestRunProgress::heldNotes_data()
{
    QTest::addColumn<int>("batch");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QByteArray>("said");
    const QStringList five{"a", "b", "c", "d", "e"};
    QTest::newRow("shared, within a batch")
        << 10 << five << QByteArray("shared (5 applications): a; b; c; d; e\n");
    QTest::newRow("shared, past a batch")
        << 3 << five
        << QByteArray("shared (3 applications): a; b; c\nshared (2 applications): d; e\n");
    QTest::newRow("alone in its batch")
        << 4 << five << QByteArray("shared (4 applications): a; b; c; d\ne: shared\n");
    QTest::newRow("one application") << 10 << QStringList{"a"} << QByteArray("a: shared\n");
}

void TestRunProgress::heldNotes()
{
    QFETCH(int, batch);
    QFETCH(QStringList, sources);
    QFETCH(QByteArray, said);
    Captured out;
    Captured err;
    RunNotes notes(out.file(), err.file(), nullptr, std::size_t(batch));
    for (const QString& source : sources)
        notes.hold(source.toStdString(), {"shared"});
    notes.sayHeld();
    QCOMPARE(err.text(), said);
    notes.sayHeld(); // nothing held twice
    QCOMPARE(err.text(), said);
}

QTEST_GUILESS_MAIN(TestRunProgress)
#include "tst_run_progress.moc"
