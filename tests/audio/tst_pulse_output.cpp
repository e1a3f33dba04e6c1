#include <QtTest>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "TMidasPlay.h"
#include "pulse_output.h"
#include "tune_file.h"

// The desktop's default sound path, through a private PulseAudio server
// whose only sink is a null sink: no sound card, no user session touched.
class TestPulseOutput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void playsAtRealTimePaceAndStopsPromptly();
    void serverDyingMidPlayLeavesThePlayerSilentAndResponsive();
    void silentServerCostsThePatienceAndNoMore();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> server_;
};

void TestPulseOutput::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    const QString socket = dir_->filePath(QStringLiteral("pulse.sock"));
    server_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir_->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
    server_->setProcessEnvironment(environment);
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disallow-exit", "-L", "module-null-sink sink_name=test rate=48000", "-L",
                    "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                    "--log-target=stderr", "--log-level=error"});
    QVERIFY2(server_->waitForStarted(5000), "pulseaudio did not start (package pulseaudio)");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists(), 10000);
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    qputenv("SDL_AUDIODRIVER", "");
}

void TestPulseOutput::cleanup()
{
    if (server_->state() != QProcess::NotRunning) {
        server_->kill();
        server_->waitForFinished(5000);
    }
    qunsetenv("PULSE_SERVER");
}

// The server takes the music as fast as it plays, no faster and no
// slower, and letting go of it waits for nothing.
void TestPulseOutput::playsAtRealTimePaceAndStopsPromptly()
{
    std::atomic<std::size_t> frames{0};
    PulseOutput::Attempt attempt =
        PulseOutput::start(48000, "velmoran-test", [&frames](float* out, std::size_t count) {
            std::fill(out, out + 2 * count, 0.0f);
            frames += count;
        });
    QVERIFY(attempt.output != nullptr);
    QVERIFY(!attempt.timedOut);
    // The server first fills its buffer, then takes the music as it plays.
    QTRY_VERIFY_WITH_TIMEOUT(frames > 16384, 5000);
    QTest::qWait(500);
    QElapsedTimer clock;
    clock.start();
    const std::size_t before = frames;
    QTest::qWait(3000);
    const double pace = double(frames - before) / 48000.0 / (double(clock.elapsed()) / 1000.0);
    QVERIFY2(pace > 0.85 && pace < 1.15, qPrintable(QString::number(pace)));

    QElapsedTimer stopping;
    stopping.start();
    attempt.output.reset();
    QVERIFY2(stopping.elapsed() < 500, qPrintable(QString::number(stopping.elapsed())));
    const std::size_t afterStop = frames;
    QTest::qWait(300);
    QCOMPARE(std::size_t(frames), afterStop); // nothing is rendered once it has gone
}

void TestPulseOutput::serverDyingMidPlayLeavesThePlayerSilentAndResponsive()
{
    QTemporaryDir temporary;
    const QString path = TuneFile(temporary, QStringLiteral("SONG6"));
    TMidasPlay player;
    QStringList messages;
    player.setMessagePresenter([&](const QString& text) { messages << text; });
    player.ModFile = path;
    player.LoopPlay = true;
    player.Play();
    player.waitForStart();
    QVERIFY(player.playing());

    ::kill(pid_t(server_->processId()), SIGKILL);
    QVERIFY(server_->waitForFinished(5000));
    QElapsedTimer responsive;
    responsive.start();
    QTest::qWait(500); // the event loop goes on
    QVERIFY(responsive.elapsed() < 1500);
    QElapsedTimer stopping;
    stopping.start();
    player.Stop();
    QVERIFY2(stopping.elapsed() < 1000, qPrintable(QString::number(stopping.elapsed())));
    QVERIFY(!player.leftRunning());
    QCOMPARE(messages, QStringList());
}

// A server that takes the connection and never answers (stopped, or hung):
// the start gives up when its patience runs out, long before the client
// library's own time limit would.
void TestPulseOutput::silentServerCostsThePatienceAndNoMore()
{
    const QByteArray path = QFile::encodeName(dir_->filePath(QStringLiteral("silent.sock")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listener, 8), 0); // connections wait in the backlog, unanswered
    qputenv("PULSE_SERVER", "unix:" + path);

    bool rendered = false;
    QElapsedTimer clock;
    clock.start();
    const PulseOutput::Attempt attempt = PulseOutput::start(
        48000, "velmoran-test", [&rendered](float*, std::size_t) { rendered = true; },
        std::chrono::milliseconds(200));
    const qint64 took = clock.elapsed();
    ::close(listener);
    QVERIFY(attempt.output == nullptr);
    QVERIFY(attempt.timedOut);
    QVERIFY(!rendered);
    // The client library alone gives up after some 30 s; a loaded machine
    // adds to the 200 ms, but nowhere near that much.
    QVERIFY2(took >= 200 && took < 10000, qPrintable(QString::number(took)));
}

QTEST_GUILESS_MAIN(TestPulseOutput)
#include "tst_pulse_output.moc"
