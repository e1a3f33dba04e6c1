/*
 * Runs ReplaceFile() on real folders and looks at what is left on disk. A test prepares a folder
 * and perhaps an earlier velmoran.app; WriteInChild() then forks, gives up root where asked,
 * applies the test's own set-up and sends the outcome back through a pipe as text. The parent
 * compares that text, then the file's bytes, mode, owner or ACL. init() makes a new folder before
 * each test and data row, so no row sees another's files. When run as root, the tests give the
 * folder to Nobody, the user the child becomes, and some rows are skipped without root.
 */
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>

#include "file_failure.h"
#include "replace_file.h"

// The writer's first step on a temporary file that replaces an earlier one
// is to give it the earlier file's owner. Until then the file must be open
// to its maker alone: whoever opened it meanwhile could read the answers
// later through that descriptor. This test's own fchown, which the writer
// links to here, ends the writer when the file is more open than that.
extern "C" int fchown(int descriptor, uid_t owner, gid_t group) noexcept
{
    // Any bit for group or others counts: 0600 passes, 0640 aborts, and WriteInChild() then
    // reports a failed child instead of a message. The mode is read before the owner changes, the
    // moment the rule is about.
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && (info.st_mode & 077) != 0)
        ::abort();
    // Goes to the kernel by number, since a call to fchown() here would come back to this
    // function.
    return static_cast<int>(::syscall(SYS_fchown, descriptor, owner, group));
}

namespace {

constexpr uid_t Nobody = 65534;

// Runs the writer in a child process as an unprivileged user (root ignores
// file permissions), with optional limits, and returns its failure message
// or "ok".
enum class Writer { Unprivileged, Root };

// Gives "ok", the text of the FileFailure, or "child failed with status" and a number. The last
// covers a death by signal and a non-zero exit code; an exception of another type ends there too,
// through std::terminate. Limits, umask and user are changed in the child alone, so the test
// process stays as it was.
QString WriteInChild(const QString& directory, const QByteArray& bytes,
                     const std::function<void()>& setUp = {}, Writer writer = Writer::Unprivileged)
{
    int channel[2];
    if (::pipe(channel) != 0)
        qFatal("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The user id goes last: once setuid() has given up root, the other two calls would be
        // refused. A test not run as root skips this and writes as its own user. setUp runs
        // afterwards, so what it creates belongs to the unprivileged user.
        if (::geteuid() == 0 && writer == Writer::Unprivileged &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(3);
        ::alarm(10); // a writer stuck on a FIFO ends the child, not the test
        if (setUp)
            setUp();
        std::string message = "ok";
        try {
            const WrittenFile written = ReplaceFile(directory.toStdString(), "velmoran.app", bytes);
            // What it gives is the file now under the name, on both paths.
            struct stat named {};
            if (::stat((directory + "/velmoran.app").toLocal8Bit().constData(), &named) != 0 ||
                named.st_dev != written.device || named.st_ino != written.inode)
                message = "it gave another file than the one written";
        } catch (const FileFailure& failure) {
            message = failure.what();
        }
        // _exit() ends the child without running the exit handlers or flushing the stdio buffers
        // it copied from the test process.
        const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? 0 : 4);
    }
    ::close(channel[1]);
    // The parent has closed its own writing end by now; with that open, read() would wait for ever
    // instead of seeing the end. Reading comes before waitpid(), so a full pipe cannot hold up the
    // child.
    QByteArray message;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The number shown is the raw wait status, not the exit code: _exit(3) shows as 768, the
    // alarm's SIGALRM as 14.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed with status %1").arg(status);
    return QString::fromUtf8(message);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed check in here is recorded but leaves only this helper; the calling test goes on. The
// file belongs to the user running the test, which is why tests run as root change its owner
// afterwards.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's ACL as getfacl prints it, owner and group lines left out.
QString Acl(const QString& path)
{
    QProcess getfacl;
    getfacl.start("getfacl", {"--omit-header", "--absolute-names", path});
    if (!getfacl.waitForFinished(10'000) || getfacl.exitCode() != 0)
        return QStringLiteral("<getfacl failed>");
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

void LimitFileSize()
{
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    // 1000 bytes lie between the 21 of earlier_ and the 5000 of fresh_, so the new text cannot be
    // written whole.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

class TestReplaceFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesANewFile();
    void replacesAnEarlierFile();
    void failures_data();
    void failures();
    void writesInPlaceWhenOnlyTheFileIsWritable();
    void inPlaceFailuresKeepTheEarlierFile_data();
    void inPlaceFailuresKeepTheEarlierFile();
    void inPlaceOpensOnlyARegularFile_data();
    void inPlaceOpensOnlyARegularFile();
    void messagesSpeakTheUsersLanguage_data();
    void messagesSpeakTheUsersLanguage();
    void replacementIsNeverMoreOpen_data();
    void replacementIsNeverMoreOpen();
    void newFileGetsTheFoldersDefaultAcl();

private:
    // Assigning a new one in init() destroys the one before, which removes its folder and what is
    // in it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString target_;
    const QByteArray earlier_ = "earlier application\r\n";
    const QByteArray fresh_ = QByteArray(5000, 'x');
};

void TestReplaceFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // QTemporaryDir makes its folder with mode 0700, so a child that has become Nobody could not
    // even enter one that belongs to root.
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(dir_->path()).constData(), Nobody, Nobody), 0);
    target_ = dir_->filePath(QStringLiteral("velmoran.app"));
}

void TestReplaceFile::writesANewFile()
{
    QCOMPARE(WriteInChild(dir_->path(), fresh_), QStringLiteral("ok"));
    QCOMPARE(ReadAll(target_), fresh_);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velmoran.app"});
    // umask() cannot be read without setting it, so it is set to 0 and put back. The child
    // inherits it: with a mask of 022 the new file must have 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target_).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0666 & ~mask);
}

void TestReplaceFile::replacesAnEarlierFile()
{
    WriteBytes(target_, earlier_);
    const QByteArray file = QFile::encodeName(target_);
    if (::geteuid() == 0)
        QCOMPARE(::chown(file.constData(), Nobody, Nobody), 0);
    QCOMPARE(::chmod(file.constData(), 0640), 0); // not what a new file would get
    QCOMPARE(WriteInChild(dir_->path(), fresh_), QStringLiteral("ok"));
    QCOMPARE(ReadAll(target_), fresh_);
    struct stat info {};
    QCOMPARE(::stat(file.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640)); // the replacement keeps the earlier file's mode
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The messages are expected in German, while messagesSpeakTheUsersLanguage() gets English with no
// locale set, so these rows depend on the environment the test runs in. The full disk is played by
// LimitFileSize(): 27 is EFBIG on Linux.
void TestReplaceFile::failures_data()
{
    QTest::addColumn<QString>("provoke");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only directory") << "directory"
                                         << "Dateizugriff verweigert";
    QTest::newRow("read-only earlier file") << "file"
                                            << "Dateizugriff verweigert";
    QTest::newRow("full disk") << "limit"
                               << "E/A-Fehler 27";
    QTest::newRow("a directory in the way") << "in the way"
                                            << "Datei velmoran.app kann nicht erstellt werden";
    QTest::newRow("missing directory")
        << "missing"
        << "Datei velmoran.app kann nicht erstellt werden: Der Ordner existiert nicht mehr";
}

// Each failure leaves the earlier file as it was and no temporary file.
void TestReplaceFile::failures()
{
    QFETCH(QString, provoke);
    QFETCH(QString, message);
    const QByteArray path = QFile::encodeName(dir_->path());
    QString directory = dir_->path();
    std::function<void()> setUp;
    if (provoke == "in the way") {
        QVERIFY(QDir(directory).mkdir(QStringLiteral("velmoran.app")));
    } else {
        WriteBytes(target_, earlier_);
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(target_).constData(), Nobody, Nobody), 0);
    }
    if (provoke == "directory") {
        // The file has to be read-only as well. A writable one would be rewritten in place with
        // success, as writesInPlaceWhenOnlyTheFileIsWritable() expects.
        QCOMPARE(::chmod(QFile::encodeName(target_).constData(), 0444), 0);
        QCOMPARE(::chmod(path.constData(), 0555), 0);
    } else if (provoke == "file") {
        // The folder stays writable, so the kernel would allow a rename over the file; the writer
        // is expected to go by the file's own mode and refuse.
        QCOMPARE(::chmod(QFile::encodeName(target_).constData(), 0444), 0);
    } else if (provoke == "limit") {
        setUp = LimitFileSize;
    } else if (provoke == "missing") {
        directory += QStringLiteral("/not-there");
    }

    QCOMPARE(WriteInChild(directory, fresh_, setUp), message);
    ::chmod(path.constData(), 0755);
    // A directory in the way has no bytes to compare. The count below covers it: one entry, be it
    // the earlier file or that directory, where a temporary file left over would make two.
    if (provoke != "in the way")
        QCOMPARE(ReadAll(target_), earlier_);
    QCOMPARE(QDir(dir_->path())
                 .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                 .size(),
             1);
}

void TestReplaceFile::writesInPlaceWhenOnlyTheFileIsWritable()
{
    WriteBytes(target_, earlier_);
    const QByteArray file = QFile::encodeName(target_);
    if (::geteuid() == 0)
        QCOMPARE(::chown(file.constData(), Nobody, Nobody), 0);
    // 0555 on the folder rules out a temporary file and a rename, but the file's owner may still
    // change its content. Root would ignore this mode, so the writer has to be unprivileged.
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0555), 0);
    QCOMPARE(WriteInChild(dir_->path(), fresh_), QStringLiteral("ok"));
    ::chmod(QFile::encodeName(dir_->path()).constData(), 0755);
    QCOMPARE(ReadAll(target_), fresh_);
}

void TestReplaceFile::inPlaceFailuresKeepTheEarlierFile_data()
{
    QTest::addColumn<QString>("provoke");
    QTest::addColumn<QString>("message");
    QTest::newRow("file-size limit") << "limit"
                                     << "E/A-Fehler 27";
    QTest::newRow("no free inodes, no space") << "inodes"
                                              << "E/A-Fehler 28";
}

// The directory takes no temporary file, so the earlier file is rewritten
// where it stands; a lack of space must not cost a byte of it. A retry
// once there is room writes the new text whole, with nothing of the
// longer earlier text after it.
void TestReplaceFile::inPlaceFailuresKeepTheEarlierFile()
{
    QFETCH(QString, provoke);
    QFETCH(QString, message);
    QString directory = dir_->path();
    QByteArray tooBig = QByteArray(5000, 'n');
    std::function<void()> setUp = LimitFileSize;
    std::unique_ptr<QTemporaryDir> mountPoint;
    if (provoke == "inodes") {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
        // Of the two inodes the root folder of the tmpfs takes one and the earlier file the other.
        // Its mode lets Nobody write, so it is the lack of an inode that stops a temporary file,
        // and this row needs no 0555 below.
        mountPoint = std::make_unique<QTemporaryDir>();
        directory = mountPoint->path();
        // Room for the earlier file and nothing else: no inode for a temporary file.
        if (::mount("tmpfs", QFile::encodeName(directory).constData(), "tmpfs", 0,
                    "size=64k,nr_inodes=2,mode=0755,uid=65534,gid=65534") != 0)
            QSKIP("this machine does not let the test mount a tmpfs");
        // 64k is 65536 bytes: the earlier 9002 fit and so would 5000 new ones, but 100000 do not.
        tooBig = QByteArray(100000, 'n');
        setUp = {};
    }
    const QString target = directory + QStringLiteral("/velmoran.app");
    // 9002 bytes against 17 for the retry: a rewrite that did not cut the file would leave 8985
    // old ones behind the new text.
    const QByteArray earlier = QByteArray(9000, 'e') + "\r\n";
    WriteBytes(target, earlier);
    const QByteArray file = QFile::encodeName(target);
    const QByteArray path = QFile::encodeName(directory);
    if (::geteuid() == 0)
        QCOMPARE(::chown(file.constData(), Nobody, Nobody), 0);
    if (provoke == "limit")
        QCOMPARE(::chmod(path.constData(), 0555), 0);

    const QString failed = WriteInChild(directory, tooBig, setUp);
    const QByteArray afterFailure = ReadAll(target);
    const QByteArray shorter = "new and shorter\r\n";
    // No setUp this time: the size limit ended with the first child.
    const QString retried = WriteInChild(directory, shorter);
    const QByteArray afterRetry = ReadAll(target);
    ::chmod(path.constData(), 0755);
    // Has to happen before mountPoint is destroyed, for a folder with something mounted on it
    // cannot be removed. MNT_DETACH takes the mount out of the tree even while it is in use.
    if (mountPoint)
        ::umount2(path.constData(), MNT_DETACH);

    // Compared only after the clean-up: a failed QCOMPARE returns at once and would leave the
    // mount and the 0555 folder behind.
    QCOMPARE(failed, message);
    QCOMPARE(afterFailure, earlier);
    QCOMPARE(retried, QStringLiteral("ok"));
    QCOMPARE(afterRetry, shorter);
}

void TestReplaceFile::inPlaceOpensOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symlink to a file elsewhere") << "symlink";
    // A plain open of a FIFO for writing waits for a reader; a writer stuck there is ended by the
    // alarm after 10 seconds, and the message differs.
    QTest::newRow("FIFO nobody reads") << "fifo";
}

// In a read-only directory only a regular file is rewritten: a symlink's
// target stays untouched and a FIFO does not hold the writer.
void TestReplaceFile::inPlaceOpensOnlyARegularFile()
{
    QFETCH(QString, kind);
    const QByteArray file = QFile::encodeName(target_);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("someone-elses.txt"));
    WriteBytes(victim, earlier_);
    // The victim and its folder belong to the writer's user, so permissions would not protect it.
    // If it is unchanged at the end, the writer did not write through the link.
    if (::geteuid() == 0) {
        QCOMPARE(::chown(QFile::encodeName(elsewhere.path()).constData(), Nobody, Nobody), 0);
        QCOMPARE(::chown(QFile::encodeName(victim).constData(), Nobody, Nobody), 0);
    }
    if (kind == "symlink")
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), file.constData()), 0);
    else
        QCOMPARE(::mkfifo(file.constData(), 0666), 0);
    // lchown() changes the link itself; chown() would follow it to the victim.
    if (::geteuid() == 0)
        QCOMPARE(::lchown(file.constData(), Nobody, Nobody), 0);
    const QByteArray path = QFile::encodeName(dir_->path());
    QCOMPARE(::chmod(path.constData(), 0555), 0);

    const QString message = WriteInChild(dir_->path(), fresh_);
    ::chmod(path.constData(), 0755);

    QCOMPARE(message, QStringLiteral("Datei velmoran.app kann nicht erstellt werden"));
    QCOMPARE(ReadAll(victim), earlier_);
}

void TestReplaceFile::messagesSpeakTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QStringList>("messages");
    // In the order of the calls that fill got below. EACCES has a message of its own, ENOENT gets
    // the general one for the file, and 28 is ENOSPC on Linux.
    const QStringList german = {"Dateizugriff verweigert",
                                "Datei velmoran.app kann nicht erstellt werden", "E/A-Fehler 28",
                                "Datei velmoran.app kann nicht erstellt werden",
                                "Datei velmoran.app kann nicht erstellt werden: Der Ordner "
                                "existiert nicht mehr"};
    const QStringList english = {"Access denied", "Cannot create file velmoran.app", "I/O error 28",
                                 "Cannot create file velmoran.app",
                                 "Cannot create file velmoran.app: the folder no longer exists"};
    // An empty variable counts as not set: LC_ALL decides if it has a value, then LC_MESSAGES,
    // then LANG. The country does not matter: de_AT and de_CH give German too.
    QTest::newRow("LANG German") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8")
                                 << german;
    QTest::newRow("LANG English") << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8")
                                  << english;
    QTest::newRow("LANG C") << QByteArray() << QByteArray() << QByteArray("C") << english;
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << english;
    QTest::newRow("LC_ALL over LANG")
        << QByteArray("de_AT.UTF-8") << QByteArray() << QByteArray("en_US.UTF-8") << german;
    QTest::newRow("LC_ALL C over German")
        << QByteArray("C") << QByteArray("de_DE.UTF-8") << QByteArray("de_DE.UTF-8") << english;
    QTest::newRow("LC_MESSAGES over LANG")
        << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("de_DE.UTF-8") << english;
    QTest::newRow("LC_MESSAGES German")
        << QByteArray() << QByteArray("de_CH.UTF-8") << QByteArray("C") << german;
}

// The file messages are the system's own and follow the messages locale.
void TestReplaceFile::messagesSpeakTheUsersLanguage()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(QStringList, messages);
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qputenv("LC_ALL", lcAll);
    qputenv("LC_MESSAGES", lcMessages);
    qputenv("LANG", lang);
    const QStringList got = {FileFailure::cannotCreate("velmoran.app", EACCES).what(),
                             FileFailure::cannotCreate("velmoran.app", ENOENT).what(),
                             FileFailure::inOut(ENOSPC).what(),
                             FileFailure::notAFile("velmoran.app", ELOOP).what(),
                             FileFailure::folderGone("velmoran.app", ENOENT).what()};
    // Put back before the comparison, which returns on failure and would leave the changed locale
    // to the tests after it.
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
    QCOMPARE(got, messages);
}

void TestReplaceFile::replacementIsNeverMoreOpen_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("acl");    // setfacl's --modify, or none
    QTest::addColumn<QString>("result"); // "ok" or the failure's message
    QTest::addColumn<int>("modeAfter");
    const uid_t daemon = 1;
    // A group no account has, so that owner and group never coincide.
    const gid_t otherGroup = 2000;
    // Both writers get the same four rows with the same results. The read-only file is refused for
    // root too, though the kernel would let root write it.
    for (const bool asRoot : {true, false}) {
        const char* who = asRoot ? "root" : "another user";
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, by %2").arg(name, who)));
        };
        *row("set-id and sticky bits") << asRoot << Nobody << gid_t(Nobody) << 07777 << ""
                                       << "ok" << 0777;
        *row("a plain 0640 file") << asRoot << Nobody << gid_t(Nobody) << 0640 << ""
                                  << "ok" << 0640;
        *row("an ACL with a named user")
            << asRoot << Nobody << gid_t(Nobody) << 0640 << "user:daemon:rw-,group::r--,mask::rw-"
            << "ok" << 0660;
        *row("a read-only file") << asRoot << Nobody << gid_t(Nobody) << 0444 << ""
                                 << "Dateizugriff verweigert" << 0444;
        // Modes 0644 and 0640 give others no write access, so these rows are for root alone. Its
        // replacement must end up with the earlier owner and group, not root's.
        if (asRoot) {
            *row("a file of a user other than the writer")
                << asRoot << daemon << gid_t(daemon) << 0644 << ""
                << "ok" << 0644;
            *row("a 0640 file of another user and another group")
                << asRoot << daemon << otherGroup << 0640 << ""
                << "ok" << 0640;
        }
    }
}

// A replacement keeps the earlier file's owner, rights, ACL and user
// attributes, and never gains a set-id bit; a file nobody may write stays.
void TestReplaceFile::replacementIsNeverMoreOpen()
{
    QFETCH(bool, asRoot);
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(int, mode);
    QFETCH(QString, acl);
    QFETCH(QString, result);
    QFETCH(int, modeAfter);
    if (::geteuid() != 0)
        QSKIP("writing as root and as another user needs root");
    WriteBytes(target_, earlier_);
    const QByteArray file = QFile::encodeName(target_);
    // The order matters: chown() clears set-id bits on an executable file, so the mode follows it,
    // and chmod() on a file with an ACL would change the mask, so setfacl comes after both.
    QCOMPARE(::chown(file.constData(), owner, group), 0);
    QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
    if (!acl.isEmpty() && QProcess::execute("setfacl", {"--modify", acl, target_}) != 0)
        QSKIP("this file system takes no ACL (setfacl failed)");
    // Not every file system takes user attributes; where it refuses, the check at the end is left
    // out. 7 is the length of "planted" without its ending zero.
    const bool xattrs = ::setxattr(file.constData(), "user.origin", "planted", 7, 0) == 0;
    const QString aclBefore = Acl(target_);

    // With the usual umask, a temporary file made as a new one is would be
    // open to others from the start.
    QCOMPARE(WriteInChild(
                 dir_->path(), fresh_, [] { ::umask(022); },
                 asRoot ? Writer::Root : Writer::Unprivileged),
             result);
    struct stat info {};
    QCOMPARE(::stat(file.constData(), &info), 0);
    // With an ACL, the group bits of the mode show the mask: 0640 with mask::rw- reads 0660,
    // though the group entry is r--. From 07777 the three upper bits must be gone, which leaves
    // 0777.
    QCOMPARE(int(info.st_mode & 07777), modeAfter);
    QCOMPARE(info.st_uid, owner);
    QCOMPARE(info.st_gid, group);
    QCOMPARE(Acl(target_), aclBefore);
    if (xattrs) {
        char value[16] = {};
        QCOMPARE(::getxattr(file.constData(), "user.origin", value, sizeof value), ssize_t(7));
        QCOMPARE(QByteArray(value), QByteArray("planted"));
    }
    QCOMPARE(ReadAll(target_), result == "ok" ? fresh_ : earlier_);
}

// In a folder with a default ACL, a new velmoran.app gets what any file
// newly created there gets: the same ACL, mask included.
void TestReplaceFile::newFileGetsTheFoldersDefaultAcl()
{
    if (QProcess::execute("setfacl", {"--modify", "default:user:daemon:rw-", dir_->path()}) != 0)
        QSKIP("this file system takes no ACL (setfacl failed)");
    QCOMPARE(WriteInChild(dir_->path(), fresh_), QStringLiteral("ok"));
    const QString reference = dir_->filePath(QStringLiteral("reference"));
    // setUp makes the reference in the child, under the same user and with a plain open() at 0666,
    // so the kernel applies the folder's default ACL. The child then replaces velmoran.app with an
    // empty file, so the ACL compared below has come through a replacement as well.
    QCOMPARE(WriteInChild(dir_->path(), {},
                          [reference] {
                              ::close(::open(QFile::encodeName(reference).constData(),
                                             O_WRONLY | O_CREAT | O_EXCL, 0666));
                          }),
             QStringLiteral("ok"));
    // Without this, two files with no ACL would compare equal too. A file created with 0600 would
    // get mask::---, and daemon's entry would then give no access.
    QVERIFY(Acl(reference).contains("mask::rw-"));
    QCOMPARE(Acl(target_), Acl(reference));
}

QTEST_APPLESS_MAIN(TestReplaceFile)
#include "tst_replace_file.moc"
