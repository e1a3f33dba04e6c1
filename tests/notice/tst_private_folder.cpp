// Where the notice's private copies go: $XDG_RUNTIME_DIR only when it is the
// user's own and nobody else may write to it, else a 0700 folder under the
// cache folder; and the clearing of old copies there.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "private_folder.h"

namespace {

// The uid given to folders that must belong to someone other than the test's user. chown takes a
// bare number, so no account needs to exist under it.
constexpr uid_t UnusedUid = 64123;

bool Touch(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly);
}

// Moves the access and modification times of the path back by the age, counted from now in whole
// seconds: 25 hours become 90000 seconds before the present. An entry made inside a folder
// afterwards would set its modification time to now again, so a folder is filled first and aged
// last.
bool SetAge(const QByteArray& path, std::chrono::seconds age)
{
    const timeval then{static_cast<time_t>(std::time(nullptr) - age.count()), 0};
    const timeval times[2] = {then, then};
    return ::utimes(path.constData(), times) == 0;
}

} // namespace

// Each test builds its own scratch tree with real modes, owners and times and passes the paths in
// as arguments, so they do not come from the environment of whoever runs it. Qt Test calls
// chosen() once for each row of chosen_data().
class TestPrivateFolder : public QObject {
    Q_OBJECT
private slots:
    void chosen_data();
    void chosen();
    void oldCopiesCleared();
};

// Each row: what the runtime and cache folders are, and which is chosen
// ("runtime", "cache" for CACHE/velmoran-notice, "" for none).
void TestPrivateFolder::chosen_data()
{
    // Both folder columns hold either an octal mode, which chosen() gives to the folder, or a word
    // for a special set-up there. The digits are read with base 8, so the leading 1 of "1777" is
    // the sticky bit.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the user's own runtime folder, 0700") << "0700"
                                                         << "0700"
                                                         << "runtime";
    QTest::newRow("a runtime folder others may read (0755)") << "0755"
                                                             << "0700"
                                                             << "runtime";
    QTest::newRow("a world-writable runtime folder") << "0777"
                                                     << "0700"
                                                     << "cache";
    QTest::newRow("a world-writable sticky runtime folder") << "1777"
                                                            << "0700"
                                                            << "cache";
    QTest::newRow("a group-writable runtime folder") << "0770"
                                                     << "0700"
                                                     << "cache";
    QTest::newRow("a runtime folder of another user") << "foreign"
                                                      << "0700"
                                                      << "cache";
    QTest::newRow("a link to a private folder") << "link"
                                                << "0700"
                                                << "cache";
    QTest::newRow("no runtime folder") << "unset"
                                       << "0700"
                                       << "cache";
    QTest::newRow("a relative runtime folder") << "relative"
                                               << "0700"
                                               << "cache";
    QTest::newRow("no cache folder yet") << "unset"
                                         << "missing"
                                         << "cache";
    QTest::newRow("a world-writable cache folder") << "unset"
                                                   << "0777"
                                                   << "";
    QTest::newRow("velmoran-notice made open by someone") << "unset"
                                                          << "premade-0777"
                                                          << "";
    QTest::newRow("velmoran-notice of another user") << "unset"
                                                     << "premade-foreign"
                                                     << "";
}

void TestPrivateFolder::chosen()
{
    QFETCH(QString, runtime);
    QFETCH(QString, cache);
    QFETCH(QString, chosen);
    const bool root = ::geteuid() == 0;
    if ((runtime == QLatin1String("foreign") || cache == QLatin1String("premade-foreign")) && !root)
        QSKIP("needs root, to give a folder to another uid");
    QTemporaryDir scratch;
    const QByteArray base = QFile::encodeName(scratch.path());
    PrivatePlaces places;
    // The uid that counts as the user is the effective one, which also owns what mkdir makes
    // below; a folder becomes another user's only through chown.
    places.user = ::geteuid();
    places.runtime = base + "/runtime";
    places.cache = base + "/cache";
    QCOMPARE(::mkdir(places.runtime.constData(), 0700), 0);
    if (runtime == QLatin1String("foreign")) {
        QCOMPARE(::chown(places.runtime.constData(), UnusedUid, UnusedUid), 0);
    } else if (runtime == QLatin1String("link")) {
        // The link leads to a folder that the first row accepts under its own name, so falling
        // back to the cache shows that the link itself is refused.
        QCOMPARE(::symlink(places.runtime.constData(), (base + "/link").constData()), 0);
        places.runtime = base + "/link";
    } else if (runtime == QLatin1String("unset")) {
        places.runtime.clear();
    } else if (runtime == QLatin1String("relative")) {
        places.runtime = "runtime";
    } else {
        // The umask cuts down the mode given to mkdir (under 022, 0777 becomes 0755), so the mode
        // is set by chmod, which the umask does not touch.
        QCOMPARE(::chmod(places.runtime.constData(), runtime.toUInt(nullptr, 8)), 0);
    }
    // For "missing" the cache folder is not made at all, yet that row expects velmoran-notice
    // below it: both levels have to be created on the way.
    if (cache != QLatin1String("missing")) {
        QCOMPARE(::mkdir(places.cache.constData(), 0700), 0);
        if (cache.startsWith(QLatin1String("premade"))) {
            const QByteArray premade = places.cache + "/velmoran-notice";
            QCOMPARE(::mkdir(premade.constData(), 0700), 0);
            QCOMPARE(::chmod(premade.constData(), 0777), 0);
            if (cache.endsWith(QLatin1String("foreign")))
                QCOMPARE(::chown(premade.constData(), UnusedUid, UnusedUid), 0);
        } else {
            QCOMPARE(::chmod(places.cache.constData(), cache.toUInt(nullptr, 8)), 0);
        }
    }
    const QByteArray expected = chosen == QLatin1String("runtime") ? places.runtime
                                : chosen == QLatin1String("cache")
                                    ? places.cache + "/velmoran-notice"
                                    : QByteArray();
    const QByteArray folder = PrivateFolder(places);
    QCOMPARE(folder, expected);
    if (chosen == QLatin1String("cache")) {
        // The folder must exist by the time its path is returned. lstat does not follow a link,
        // and the mask 07777 drops the file type but keeps the set-id and sticky bits, so those
        // must be clear too.
        struct stat status {};
        QCOMPARE(::lstat(folder.constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, 0700u);
    }
}

void TestPrivateFolder::oldCopiesCleared()
{
    QTemporaryDir scratch;
    const QByteArray base = QFile::encodeName(scratch.path());
    struct Entry {
        QByteArray name;
        std::chrono::seconds age;
        bool kept;
    };
    // The first two ages lie an hour either side of the 24 hour limit. The last two entries are as
    // old as the first, so only their names keep them: one has 11 characters after the prefix
    // where the cleared ones have 6, the other lacks the prefix.
    const std::vector<Entry> entries = {
        {"velmoran-notice-aaaaaa", std::chrono::hours(25), false},
        {"velmoran-notice-bbbbbb", std::chrono::hours(23), true},
        {"velmoran-notice-cccccc", std::chrono::hours(24 * 30), false},
        {"velmoran-notice-toolongname", std::chrono::hours(25), true},
        {"someone-else", std::chrono::hours(25), true},
    };
    for (const Entry& entry : entries) {
        const QByteArray folder = base + '/' + entry.name;
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // With a file inside, the folder cannot go by a plain rmdir, which fails on a folder that
        // is not empty.
        QVERIFY(Touch(folder + "/velmoran.app"));
        QVERIFY(SetAge(folder, entry.age));
    }
    // A file, not a folder, under the copies' name: left alone.
    QVERIFY(Touch(base + "/velmoran-notice-dddddd"));
    QVERIFY(SetAge(base + "/velmoran-notice-dddddd", std::chrono::hours(48)));
    // The present is passed in, read a moment after the ages were set; the hour's margin in the
    // entries absorbs that difference.
    ClearOldCopies(base, KeptCopyAge, std::time(nullptr));
    for (const Entry& entry : entries)
        QVERIFY2(QFile::exists(QFile::decodeName(base + '/' + entry.name)) == entry.kept,
                 entry.name.constData());
    QVERIFY(QFile::exists(QFile::decodeName(base + "/velmoran-notice-dddddd")));
    // Pins the limit, since 23 and 25 hours test its edge only while it is 24.
    QCOMPARE(KeptCopyAge, std::chrono::hours(24));
}

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_private_folder.moc"
