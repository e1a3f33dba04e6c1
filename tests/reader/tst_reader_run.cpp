// The reader's run behind its seam, RunReader: what it lists of a folder,
// what it opens and how far it reads, how it reports, and its exit status;
// output to temporary files and /dev/full, no process of its own but where
// a folder must be unlistable to a user who is not root.
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app_file_format.h"
#include "flowed_text.h"
#include "input_files.h"
#include "read_run.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

QByteArray SampleFile(const QString& nickname = QStringLiteral("Zephyr"))
{
    AnswerList answers;
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        answers[question] = QStringLiteral("answer %1").arg(question);
    answers[1] = nickname;
    answers[4] = nickname.toLower() + QStringLiteral("@example.org");
    return AppFileBytes(answers, {QStringLiteral("free")}, QStringLiteral("apply@example.org"));
}

std::string ReadAll(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, got);
    return text;
}

// What a run printed and returned.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

Ran Run(std::vector<std::string> files, OutputFormat format = OutputFormat::Json)
{
    ReadCommand command;
    command.format = format;
    command.files = std::move(files);
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    Ran ran;
    ran.status = RunReader(command, out.get(), err.get());
    ran.out = ReadAll(out.get());
    ran.err = ReadAll(err.get());
    return ran;
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

std::string Std(const QString& text)
{
    return text.toStdString();
}

int Lines(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class TestReaderRun : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(scratch_.isValid()); }
    void folderListing();
    void unlistableFolder();
    void lookBeforeOpen();
    void standardInputLimit();
    void notesJoined();
    void exitStatus_data();
    void exitStatus();
    void outputError();
    void namesShownSafely();
    void unwritableCharactersEscaped();
    void pastedAmongText();
    void unflowed_data();
    void unflowed();

private:
    QString path(const QString& name) const { return scratch_.filePath(name); }
    QTemporaryDir scratch_;
};

// Dot-files are left out, the rest comes in byte order of the names, and a
// file that is neither an application nor a message is named, not read.
void TestReaderRun::folderListing()
{
    QDir().mkpath(path(QStringLiteral("box")));
    Put(path(QStringLiteral("box/b.app")), SampleFile(QStringLiteral("Bee")));
    Put(path(QStringLiteral("box/a.app.1")), SampleFile(QStringLiteral("Ant")));
    Put(path(QStringLiteral("box/.hidden.app")), SampleFile(QStringLiteral("Hidden")));
    Put(path(QStringLiteral("box/Z.app")), SampleFile(QStringLiteral("Zed")));
    Put(path(QStringLiteral("box/notes.txt")), "call back\n");
    const Ran ran = Run({Std(path(QStringLiteral("box")))});
    QCOMPARE(ran.status, 0);
    const QStringList lines = QString::fromStdString(ran.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).contains(u"\"Zed\""));
    QVERIFY(lines.at(1).contains(u"\"Ant\""));
    QVERIFY(lines.at(2).contains(u"\"Bee\""));
    QCOMPARE(ran.err, Std(path(QStringLiteral("box"))) +
                          ": neither application files nor messages, not read: notes.txt\n");
}

// A folder that cannot be listed is a failure: exit 1, with the others read.
void TestReaderRun::unlistableFolder()
{
    const QString locked = path(QStringLiteral("locked"));
    QDir().mkpath(locked);
    Put(path(QStringLiteral("good.app")), SampleFile());
    QVERIFY(::chmod(qPrintable(scratch_.path()), 0755) == 0);
    QVERIFY(::chmod(qPrintable(locked), 0311) == 0); // entered, never listed
    // Root lists any folder: the run goes to a user who is not root.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        const Ran ran = Run({Std(locked), Std(path(QStringLiteral("good.app")))});
        const bool named =
            ran.err == Std(locked) + ": cannot list the directory: Permission denied\n";
        ::_exit(ran.status == 1 && named && Lines(ran.out) == 1 ? 0 : 10 + ran.status);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// A FIFO is seen for what it is before it is opened: opening it could block
// or be seen by its writer.
void TestReaderRun::lookBeforeOpen()
{
    const QString fifo = path(QStringLiteral("pipe.app"));
    QVERIFY(::mkfifo(qPrintable(fifo), 0600) == 0);
    const OpenedFile opened = OpenRegularFile(Std(fifo));
    QCOMPARE(opened.fd.get(), -1);
    QCOMPARE(opened.problem, std::string("a FIFO, not a regular file; not read"));
    const Ran ran = Run({Std(fifo)});
    QCOMPARE(ran.status, 1);
    QCOMPARE(ran.err, Std(fifo) + ": a FIFO, not a regular file; not read\n");
}

// Standard input is held to the limit of a file, a regular file by its size
// and a pipe as it comes.
void TestReaderRun::standardInputLimit()
{
    const int saved = ::dup(STDIN_FILENO);
    const auto restore = qScopeGuard([saved] {
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
    });
    const QString big = path(QStringLiteral("big"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(MaxAppFileSize + 1));
    }
    const int fd = ::open(qPrintable(big), O_RDONLY);
    QVERIFY(fd >= 0);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    LoadedFile loaded = LoadFile(StandardInputName);
    QVERIFY(!loaded.bytes);
    QVERIFY2(loaded.problem.starts_with("larger than the 64 MiB"), loaded.problem.c_str());

    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        ::close(pipeEnds[0]);
        static char block[1 << 16];
        for (std::int64_t sent = 0; sent <= MaxAppFileSize + 1; sent += sizeof block)
            if (::write(pipeEnds[1], block, sizeof block) < 0)
                ::_exit(0); // the reader stopped reading: as it should
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    ::dup2(pipeEnds[0], STDIN_FILENO);
    ::close(pipeEnds[0]);
    loaded = LoadFile(StandardInputName);
    ::close(STDIN_FILENO); // the writer ends on its broken pipe
    ::dup2(saved, STDIN_FILENO);
    ::waitpid(writer, nullptr, 0);
    QVERIFY(!loaded.bytes);
    QVERIFY2(loaded.problem.starts_with("larger than the 64 MiB"), loaded.problem.c_str());
}

// Every note of a file in one line, in order.
void TestReaderRun::notesJoined()
{
    QByteArray bytes = SampleFile();
    bytes.replace("\r\n", "\n");
    bytes += "\n";
    const QString file = path(QStringLiteral("notes.app"));
    Put(file, bytes);
    const Ran ran = Run({Std(file)});
    QCOMPARE(ran.status, 0);
    QCOMPARE(ran.err,
             Std(file) + ": line ends are LF; empty lines after the closing box left out\n");
}

void TestReaderRun::exitStatus_data()
{
    QTest::addColumn<QStringList>("files"); // in the scratch folder; "+" a good file
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("errLines");
    QTest::newRow("a good file") << QStringList{QStringLiteral("+")} << 0 << 0;
    QTest::newRow("a missing one among good ones")
        << QStringList{QStringLiteral("+"), QStringLiteral("missing.app")} << 1 << 1;
    QTest::newRow("a broken one") << QStringList{QStringLiteral("broken.app"), QStringLiteral("+")}
                                  << 1 << 1;
    QTest::newRow("nothing found") << QStringList{QStringLiteral("empty-folder")} << 1 << 2;
    QTest::newRow("only other files") << QStringList{QStringLiteral("other-folder")} << 1 << 2;
    QTest::newRow("a message without one") << QStringList{QStringLiteral("mail.eml")} << 1 << 2;
}

void TestReaderRun::exitStatus()
{
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QFETCH(int, errLines);
    Put(path(QStringLiteral("good.app")), SampleFile());
    Put(path(QStringLiteral("broken.app")), SampleFile().replace("languages", "language"));
    QDir().mkpath(path(QStringLiteral("empty-folder")));
    QDir().mkpath(path(QStringLiteral("other-folder")));
    Put(path(QStringLiteral("other-folder/x.txt")), "x");
    Put(path(QStringLiteral("mail.eml")), "From: a@example.org\r\nSubject: hi\r\n\r\nHello\r\n");
    std::vector<std::string> names;
    for (const QString& file : files)
        names.push_back(Std(path(file == u"+" ? QStringLiteral("good.app") : file)));
    const Ran ran = Run(names);
    QCOMPARE(ran.status, status);
    QCOMPARE(Lines(ran.err), errLines);
}

// Output that cannot be written is a failure, said once.
void TestReaderRun::outputError()
{
    // A note flushes the output before it: the error comes then, not at the end.
    Put(path(QStringLiteral("good.app")), SampleFile());
    Put(path(QStringLiteral("noted.app")), SampleFile().replace("\r\n", "\n"));
    ReadCommand command;
    command.files = {Std(path(QStringLiteral("good.app"))), Std(path(QStringLiteral("noted.app"))),
                     Std(path(QStringLiteral("missing.app")))};
    const File full(std::fopen("/dev/full", "w"));
    QVERIFY(full);
    const File err(std::tmpfile());
    QCOMPARE(RunReader(command, full.get(), err.get()), 1);
    const std::string said = ReadAll(err.get());
    QVERIFY2(said.ends_with("velmoran-read: cannot write the output: No space left on device\n") &&
                 Lines(said) == 3,
             said.c_str());
}

// Names are shown so that no byte acts on a terminal, JSON stays one line,
// and two names that differ in a byte stay different.
void TestReaderRun::namesShownSafely()
{
    const std::string folder = Std(scratch_.path()) + "/";
    const std::string newline = folder + "a\nb.app";
    const std::string c1 = folder + "c\xC2\x9B"
                                    "1m.app";
    Put(QString::fromStdString(newline), SampleFile());
    Put(QString::fromStdString(c1), SampleFile());
    Ran ran = Run({newline, c1, folder + "bad\xFF.app", folder + "bad\xFE.app"});
    QCOMPARE(Lines(ran.out), 2); // one JSON line each
    QVERIFY(ran.out.find("a\\u000ab.app") != std::string::npos);
    QVERIFY(ran.out.find("c\\u009b1m.app") != std::string::npos);
    QCOMPARE(ran.err, folder + "bad\\xFF.app: cannot read: No such file or directory\n" + folder +
                          "bad\\xFE.app: cannot read: No such file or directory\n");
    ran = Run({c1}, OutputFormat::Plain);
    QVERIFY(ran.out.starts_with("==> " + folder + "c\\xC2\\x9B1m.app <==\n"));
}

// A re-encoded file holding what the writer never writes: read, and the
// characters that act on a terminal or split lines escaped in each output.
void TestReaderRun::unwritableCharactersEscaped()
{
    QByteArray bytes = SampleFile(QStringLiteral("Zephyr"));
    bytes.replace("\xB4", "\xC2\xB4"); // its only non-ASCII byte, the boxes' corner, as UTF-8
    bytes.replace("Zephyr", "Ze\xE2\x80\xAEph\xE2\x80\xA8yr \xC3\xA9"); // U+202E, U+2028, é
    const QString file = path(QStringLiteral("foreign.app"));
    Put(file, bytes);
    Ran ran = Run({Std(file)});
    QCOMPARE(ran.status, 0);
    QCOMPARE(Lines(ran.out), 1);
    QVERIFY2(ran.out.find("\"Ze\\u202eph\\u2028yr \xC3\xA9\"") != std::string::npos,
             ran.out.c_str());
    QVERIFY(ran.err.find("U+202E, U+2028") != std::string::npos);
    ran = Run({Std(file)}, OutputFormat::Plain);
    QVERIFY(ran.out.find("Ze\\xE2\\x80\\xAEph\\xE2\\x80\\xA8yr \xC3\xA9\n") != std::string::npos);
    QVERIFY(ran.out.find("\xE2\x80\xAE") == std::string::npos);
}

// An application pasted between a greeting and a signature is found; one
// broken there is named by its line in the mail's text.
void TestReaderRun::pastedAmongText()
{
    const QByteArray head = "From: Zephyr <zephyr@example.org>\r\nSubject: hi\r\n"
                            "Content-Type: text/plain; charset=windows-1252\r\n\r\n";
    const QByteArray around = "Hello,\r\nhere it is:\r\n\r\n";
    const QByteArray signature = "\r\n-- \r\nZephyr\r\n";
    const QString good = path(QStringLiteral("pasted.eml"));
    Put(good, head + around + SampleFile() + signature);
    Ran ran = Run({Std(good)});
    QCOMPARE(ran.status, 0);
    QCOMPARE(Lines(ran.out), 1);
    // Stored with CR LF, the mail reads as it does stored with LF.
    QCOMPARE(ran.err, Std(good) + ", part 1: read from line 4 of the mail's text; the lines "
                                  "around it left out; line ends are LF\n");
    const QString broken = path(QStringLiteral("broken.eml"));
    Put(broken, head + around + SampleFile().replace("languages", "language") + signature);
    ran = Run({Std(broken)});
    QCOMPARE(ran.status, 1);
    QVERIFY2(ran.err.starts_with(Std(broken) + ", part 1:48: expected the caption"),
             ran.err.c_str());
}

void TestReaderRun::unflowed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("delSp");
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("fixed lines") << QByteArray("a\r\nb\r\n") << false << QByteArray("a\r\nb\r\n");
    QTest::newRow("a soft break") << QByteArray("one \r\ntwo\r\n") << false
                                  << QByteArray("one two\r\n");
    QTest::newRow("a soft break, DelSp")
        << QByteArray("one \r\ntwo\r\n") << true << QByteArray("onetwo\r\n");
    QTest::newRow("stuffed lines")
        << QByteArray("  |box|\n From x\n >y\n") << false << QByteArray(" |box|\nFrom x\n>y\n");
    QTest::newRow("a stuffed continuation")
        << QByteArray("a  \n  b\n") << false << QByteArray("a   b\n");
    QTest::newRow("the signature's separator")
        << QByteArray("-- \nme\n") << true << QByteArray("-- \nme\n");
    QTest::newRow("no last line end") << QByteArray("end ") << false << QByteArray("end ");
}

// format=flowed as RFC 3676 has it: soft breaks joined, stuffing undone.
void TestReaderRun::unflowed()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, delSp);
    QFETCH(QByteArray, read);
    QCOMPARE(Unflowed(sent, delSp), read);
}

QTEST_APPLESS_MAIN(TestReaderRun)
#include "tst_reader_run.moc"
