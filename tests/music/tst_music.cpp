#include <QtTest>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <memory>
#include <random>

#include "TMidasPlay.h"
#include "background_music.h"
#include "scratch_tune.h"
#include "tune_choice.h"
#include "tune_file.h"
#include "tune_resource.h"

namespace {

// Hands out a fixed sequence of draws and records what was asked.
struct ScriptedRandom {
    QList<int> draws;
    QList<QPair<int, int>> asked;
    RandomSource source()
    {
        return [this](int low, int high) {
            asked.append({low, high});
            return draws.takeFirst();
        };
    }
};

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace

class TestMusic : public QObject {
    Q_OBJECT
private slots:
    void drawsMapToTunes_data();
    void drawsMapToTunes();
    void choiceIsUniformOverTheThreeTunes();
    void clockSeededDrawsStayInRange();
    void tunesAreCarriedInside();
    void scratchFileHoldsTheTuneForTheOwnerOnly();
    void scratchFileNeedsARealTemporaryDirectory_data();
    void scratchFileNeedsARealTemporaryDirectory();
    void staleScratchTunesAreRemoved();
    void anyTemporaryDirectoryTheSystemTakesWillDo();
    void backgroundMusicStartsAndCleansUp();
    void playerMessages_data();
    void playerMessages();
    void playerStopsCleanly();
    void renderWatchIsToldWhatPlays();
    void silentServerHoldsNeitherStartNorStop();
    void stopDuringTheHeldStartOpensNothing();
};

void TestMusic::drawsMapToTunes_data()
{
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("tune");
    QTest::newRow("3 at once") << QList<int>{3} << "SONG3";
    QTest::newRow("6 after misses") << QList<int>{1, 10, 2, 6} << "SONG6";
    QTest::newRow("9 after misses") << QList<int>{5, 4, 8, 7, 9} << "SONG9";
}

void TestMusic::drawsMapToTunes()
{
    QFETCH(QList<int>, draws);
    QFETCH(QString, tune);
    ScriptedRandom random{draws, {}};
    QCOMPARE(ChooseTune(random.source()), tune);
    QVERIFY(random.draws.isEmpty()); // it stopped at the first 3, 6 or 9
    for (const auto& range : random.asked)
        QCOMPARE(range, (QPair<int, int>(1, 10)));
}

void TestMusic::choiceIsUniformOverTheThreeTunes()
{
    std::mt19937 engine(12345);
    const RandomSource source = [&engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine);
    };
    QMap<QString, int> counts;
    const int runs = 30000;
    for (int i = 0; i < runs; ++i)
        ++counts[ChooseTune(source)];
    QCOMPARE(counts.keys(), (QStringList{"SONG3", "SONG6", "SONG9"}));
    for (int count : counts)
        QVERIFY2(std::abs(count - runs / 3) < runs / 50, qPrintable(QString::number(count)));
}

void TestMusic::clockSeededDrawsStayInRange()
{
    const RandomSource random = ClockSeededRandom();
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int number = random(1, 10);
        QVERIFY(number >= 1 && number <= 10);
        seen.insert(number);
    }
    QCOMPARE(seen.size(), 10);
}

void TestMusic::tunesAreCarriedInside()
{
    QSet<qsizetype> sizes;
    for (const char* name : {"SONG3", "SONG6", "SONG9"}) {
        const QByteArray tune = ResourceBlob(QStringLiteral("XM"), QString::fromLatin1(name));
        QVERIFY(tune.startsWith("Extended Module: "));
        // Each name is its own tune, as made by the tools into resources/.
        QCOMPARE(tune, ReadAll(QStringLiteral(RESOURCES_DIR "/tunes/%1.xm").arg(name)));
        sizes.insert(tune.size());
    }
    QCOMPARE(sizes.size(), 3);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ResourceBlob(QStringLiteral("XM"), QStringLiteral("SONG4")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             ResourceBlob(QStringLiteral("MOD"), QStringLiteral("SONG3")));
}

void TestMusic::scratchFileHoldsTheTuneForTheOwnerOnly()
{
    QTemporaryDir temporary;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const QByteArray tune = EmbeddedTune(QStringLiteral("SONG6"));
    const ScratchTune firstTune = ScratchTune::write(tune);
    const ScratchTune secondTune = ScratchTune::write(tune);
    const QString first = firstTune.path();
    const QString second = secondTune.path();
    QVERIFY(!first.isEmpty());
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    QVERIFY(first.endsWith(QStringLiteral(".xm")));
    QVERIFY(first != second);
    QCOMPARE(ReadAll(first), tune);
    QCOMPARE(ModeOf(first), mode_t(0600));
}

void TestMusic::scratchFileNeedsARealTemporaryDirectory_data()
{
    QTest::addColumn<QByteArray>("tmpdir");
    QTest::newRow("missing") << QByteArray("/nonexistent-velmoran-tmp");
    QTest::newRow("not writable, even by root") << QByteArray("/proc");
}

void TestMusic::scratchFileNeedsARealTemporaryDirectory()
{
    QFETCH(QByteArray, tmpdir);
    ScopedEnv env("TMPDIR", tmpdir);
    const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::Files);
    QCOMPARE(ScratchTune::write(EmbeddedTune(QStringLiteral("SONG3"))).path(), QString());
    QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::Files), rootBefore);
}

void TestMusic::backgroundMusicStartsAndCleansUp()
{
    QTemporaryDir temporary;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    TMidasPlay player;
    QStringList messages;
    player.setMessagePresenter([&](const QString& text) { messages << text; });
    ScriptedRandom random{{9}, {}};
    ScratchTune tune = StartBackgroundMusic(player, random.source());
    const QString tunePath = tune.path();
    player.waitForStart();
    QCOMPARE(player.ModFile, tunePath);
    QVERIFY(player.LoopPlay);
    QVERIFY(player.playing());
    QCOMPARE(ReadAll(tunePath), EmbeddedTune(QStringLiteral("SONG9")));
    StopBackgroundMusic(player, tune);
    QVERIFY(!player.playing());
    QVERIFY(!QFile::exists(tunePath));
    QVERIFY(messages.isEmpty());
}

void TestMusic::playerMessages_data()
{
    QTest::addColumn<QString>("file"); // "tune", "garbage" or a path that does not exist
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("plays");
    QTest::newRow("plays") << "tune" << QByteArray("dummy") << QByteArray() << "" << true;
    QTest::newRow("missing file") << "/nonexistent/tune.xm" << QByteArray("dummy") << QByteArray()
                                  << "Invalid File Name : /nonexistent/tune.xm" << false;
    QTest::newRow("no sound system") << "tune" << QByteArray("velmoran-no-such-driver")
                                     << QByteArray() << "Cannot Access Sound Routines!" << false;
    QTest::newRow("device fails: silent")
        << "tune" << QByteArray("alsa") << QByteArray("velmoran_no_such_device") << "" << false;
    QTest::newRow("not a module: silent")
        << "garbage" << QByteArray("dummy") << QByteArray() << "" << false;
}

void TestMusic::playerMessages()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, driver);
    QFETCH(QByteArray, device);
    QFETCH(QString, message);
    QFETCH(bool, plays);
    QTemporaryDir temporary;
    QString path = file;
    if (file == "tune" || file == "garbage") {
        path = temporary.filePath(QStringLiteral("tune.xm"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file == "tune" ? EmbeddedTune(QStringLiteral("SONG3")) : QByteArray(3000, 'x'));
    }
    ScopedEnv audioDriver("SDL_AUDIODRIVER", driver);
    ScopedEnv audioDevice("AUDIODEV", device);
    TMidasPlay player;
    QStringList messages;
    player.setMessagePresenter([&](const QString& text) { messages << text; });
    player.ModFile = path;
    player.LoopPlay = true;
    player.Play();
    player.waitForStart();
    QCoreApplication::processEvents(); // messages reach the GUI thread through the event loop
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(player.playing(), plays);
}

void TestMusic::playerStopsCleanly()
{
    TMidasPlay player;
    player.Stop(); // never started
    QTemporaryDir temporary;
    const QString path = TuneFile(temporary, QStringLiteral("SONG6"));
    player.ModFile = path;
    for (int round = 0; round < 3; ++round) { // start again after a stop
        player.Play();
        player.waitForStart();
        QVERIFY(player.playing());
        QTest::qWait(50);
        player.Stop();
        player.Stop();
        QVERIFY(!player.playing());
    }
}

// The seam the benchmark counts the pace at: every frame that plays passes
// it, on the sound thread, and it is let go of once the sound has closed.
void TestMusic::renderWatchIsToldWhatPlays()
{
    QTemporaryDir temporary;
    TMidasPlay player;
    player.ModFile = TuneFile(temporary, QStringLiteral("SONG3"));
    auto frames = std::make_shared<std::atomic<std::size_t>>(0);
    player.setRenderWatch([frames](std::size_t count) { *frames += count; });
    player.Play();
    player.waitForStart();
    QVERIFY(player.playing());
    QTRY_VERIFY_WITH_TIMEOUT(*frames >= 4096, 5000); // SDL's dummy driver, one buffer or more
    player.setRenderWatch({});
    player.Stop();
    QVERIFY(!player.leftRunning());
    // The player thread's copy goes as the thread ends, just after Stop.
    QTRY_COMPARE_WITH_TIMEOUT(frames.use_count(), 1L, 2000);
}

// A run killed before its close hook leaves its tune behind; the next run
// removes it, but never the tune of a run still going, whatever its age.
void TestMusic::staleScratchTunesAreRemoved()
{
    QTemporaryDir temporary;
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const auto make = [&](const QString& name) {
        const QString path = temporary.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("XM");
        return path;
    };
    const auto age = [](const QString& path) {
        const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
        ::utime(QFile::encodeName(path).constData(), &hourAgo);
    };
    const QString stale = make(QStringLiteral("velmoran-a1B2c3.xm"));
    age(stale);
    const QString young = make(QStringLiteral("velmoran-d4E5f6.xm"));
    const QString otherName = make(QStringLiteral("velmoran-notes.xm"));
    age(otherName);
    const QString symlinked = temporary.filePath(QStringLiteral("velmoran-g7H8i9.xm"));
    QCOMPARE(::symlink(QFile::encodeName(otherName).constData(),
                       QFile::encodeName(symlinked).constData()),
             0);
    const ScratchTune live = ScratchTune::write(EmbeddedTune(QStringLiteral("SONG6")));
    age(live.path());
    QString foreign;
    if (::geteuid() == 0) {
        foreign = make(QStringLiteral("velmoran-j0K1l2.xm"));
        age(foreign);
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }

    // What a second instance does as it starts, while `live` plays on.
    TMidasPlay player;
    player.setMessagePresenter([](const QString&) {});
    ScriptedRandom random{{3}, {}};
    ScratchTune second = StartBackgroundMusic(player, random.source());
    ClearStaleScratchTunes(second);
    StopBackgroundMusic(player, second);

    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(young));
    QVERIFY(QFile::exists(otherName));
    QVERIFY(QFileInfo(symlinked).isSymLink());
    QCOMPARE(ReadAll(live.path()), EmbeddedTune(QStringLiteral("SONG6")));
    if (!foreign.isEmpty())
        QVERIFY(QFile::exists(foreign));
}

// A TMPDIR whose name is not text in the locale's encoding is still a
// directory: the tune goes there and the player reads it.
void TestMusic::anyTemporaryDirectoryTheSystemTakesWillDo()
{
    QTemporaryDir temporary;
    const QByteArray directory = QFile::encodeName(temporary.path()) + "/not \xFF\xFE utf-8";
    QCOMPARE(::mkdir(directory.constData(), 0700), 0);
    ScopedEnv tmpdir("TMPDIR", directory);
    TMidasPlay player;
    // SDL_AUDIODRIVER=dummy: decoded and played, with no sound card
    QStringList messages;
    player.setMessagePresenter([&messages](const QString& text) { messages << text; });
    ScriptedRandom random{{9}, {}};
    ScratchTune tune = StartBackgroundMusic(player, random.source());
    QCOMPARE(tune.directory(), directory);
    QCOMPARE(ReadAll(tune.path()), EmbeddedTune(QStringLiteral("SONG9")));
    player.waitForStart();
    QCoreApplication::processEvents();
    QCOMPARE(messages, QStringList());
    QVERIFY(player.playing());
    StopBackgroundMusic(player, tune);
    QCOMPARE(::rmdir(directory.constData()), 0); // empty again: the tune is gone
}

// A sound server that accepts the connection and never answers (stopped
// with SIGSTOP, or hung) holds neither the window nor its closing: the
// start gives up after a while, and a stop meanwhile returns at once.
void TestMusic::silentServerHoldsNeitherStartNorStop()
{
    QTemporaryDir temporary;
    const QByteArray socketPath = QFile::encodeName(temporary.filePath(QStringLiteral("pulse")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listener, 8), 0); // connections wait in the backlog, unanswered
    ScopedEnv server("PULSE_SERVER", "unix:" + socketPath);
    ScopedEnv noDriver("SDL_AUDIODRIVER", QByteArray());
    const QString path = TuneFile(temporary, QStringLiteral("SONG6"));

    TMidasPlay player;
    QStringList messages;
    player.setMessagePresenter([&](const QString& text) { messages << text; });
    player.ModFile = path;
    player.Play();
    QTest::qWait(300); // the player is now waiting on the server
    QElapsedTimer stopping;
    stopping.start();
    player.Stop();
    QVERIFY2(stopping.elapsed() < 1500, qPrintable(QString::number(stopping.elapsed())));

    player.holdStart();
    player.Play();
    QElapsedTimer starting;
    starting.start();
    player.waitForStart(); // gives up on the server: silent, no SDL behind its back
    QVERIFY(!player.playing());
    // The server's deadline (3 s) ends the held start, not the 10 s that
    // waitForStart itself allows, nor the client library's own 30 s.
    QVERIFY2(starting.elapsed() < 7000, qPrintable(QString::number(starting.elapsed())));
    player.Stop();
    QCoreApplication::processEvents();
    QCOMPARE(messages, QStringList());
    ::close(listener);
}

// Closing before the window was first drawn: the held start is called off
// and no sound device is ever opened (SDL's disk driver would create its file).
void TestMusic::stopDuringTheHeldStartOpensNothing()
{
    QTemporaryDir temporary;
    const QString audioFile = temporary.filePath(QStringLiteral("audio.raw"));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", QFile::encodeName(audioFile));
    const QString path = TuneFile(temporary, QStringLiteral("SONG3"));
    TMidasPlay player;
    player.ModFile = path;
    player.holdStart();
    player.Play();
    player.Stop();
    QVERIFY(!player.playing());
    QTest::qWait(1200); // past the longest hold
    QVERIFY(!QFile::exists(audioFile));

    player.Play(); // the control: unheld, the same settings open the device
    player.waitForStart();
    QVERIFY(player.playing());
    player.Stop();
    QVERIFY(QFile::exists(audioFile));
}

QTEST_MAIN(TestMusic)
#include "tst_music.moc"
