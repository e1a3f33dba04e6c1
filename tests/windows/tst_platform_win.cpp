// The Windows side of the platform layer, run as a Windows program: the
// all-or-nothing write, its messages, the scratch tune and the end of the
// session.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "file_failure.h"
#include "messages_locale.h"
#include "module_file.h"
#include "replace_file.h"
#include "scratch_tune.h"
#include "termination_signals.h"
#include "win32_probe.h"

namespace {

// An unreadable file yields a marker text, so it cannot pass for an empty one in a comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and system files are listed too, so a temporary file left behind with those attributes
// still shows up.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The messages as the test's environment asks for them (LANG for Wine's
// display language): EXPECT_GERMAN=1 for German.
bool GermanExpected()
{
    return qgetenv("EXPECT_GERMAN") == "1";
}

} // namespace

class TestPlatformWin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesANewFile();
    void replacesAnEarlierFile();
    void refusals_data();
    void refusals();
    void aRemovedFolderIsNamed();
    void messagesSpeakTheDisplayLanguage();
    void scratchTuneIsDeletedOnClose();
    void endOfSessionRunsTheCall_data();
    void endOfSessionRunsTheCall();

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

// Qt Test calls this before each test function and each data row, so no row sees another's files.
// Assigning the new folder destroys the previous QTemporaryDir, which removes its directory.
void TestPlatformWin::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void TestPlatformWin::writesANewFile()
{
    // The \r\n pairs and the byte 0xB4, which is not valid UTF-8 here, would come back changed if
    // the write translated line ends or text encoding.
    const QByteArray bytes("line one\r\nline two \xB4\r\n");
    const WrittenFile written =
        ReplaceFile(QFile::encodeName(folder_->path()).toStdString(), "velmoran.app", bytes);
    QCOMPARE(ReadAll(folder_->filePath("velmoran.app")), bytes);
    QCOMPARE(Entries(folder_->path()), QStringList{"velmoran.app"});
    // The file's identity must be filled in; one of the two numbers may be zero, but not both.
    QVERIFY(written.device != 0 || written.inode != 0);
}

void TestPlatformWin::replacesAnEarlierFile()
{
    // The earlier file is far longer than the new content, so writing over it without dropping the
    // old tail would fail the comparison.
    WriteFile(folder_->filePath("velmoran.app"), QByteArray(10000, 'x'));
    const QByteArray bytes("shorter\r\n");
    ReplaceFile(QFile::encodeName(folder_->path()).toStdString(), "velmoran.app", bytes);
    QCOMPARE(ReadAll(folder_->filePath("velmoran.app")), bytes);
    QCOMPARE(Entries(folder_->path()), QStringList{"velmoran.app"});
}

// Each row blocks the replacement in a different way, yet both must end in the same message.
void TestPlatformWin::refusals_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("heldOpen");
    QTest::newRow("read-only file") << true << false;
    QTest::newRow("file held open by another program") << false << true;
}

void TestPlatformWin::refusals()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, heldOpen);
    const QString target = folder_->filePath("velmoran.app");
    const QByteArray earlier("the earlier application\r\n");
    WriteFile(target, earlier);
    if (readOnly)
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadUser));
    // For the read-only row the path is empty, so nothing is opened. The check that follows
    // confirms the obstacle is really in place, or absent, before the replacement is tried.
    const HeldOpen holder(heldOpen ? target : QString());
    QCOMPARE(holder.held(), heldOpen);
    // Stays empty if ReplaceFile does not throw, so a replacement that wrongly succeeds fails the
    // message comparison.
    QString message;
    try {
        ReplaceFile(QFile::encodeName(folder_->path()).toStdString(), "velmoran.app", "new\r\n");
    } catch (const FileFailure& failure) {
        message = QString::fromUtf8(failure.what());
    }
    QCOMPARE(message, GermanExpected() ? QStringLiteral("Dateizugriff verweigert")
                                       : QStringLiteral("Access denied"));
    // While the holder stands it shares the file with nobody, so ReadAll could not open it; the
    // content is compared only in the other row.
    if (!heldOpen)
        QCOMPARE(ReadAll(target), earlier);
    QCOMPARE(Entries(folder_->path()), QStringList{"velmoran.app"}); // no temporary file left
    // Windows does not delete a read-only file, so write permission is restored before the folder
    // is cleaned up.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

void TestPlatformWin::aRemovedFolderIsNamed()
{
    // This subfolder is never created, which gives ReplaceFile a path whose folder does not exist.
    const QString gone = folder_->filePath("gone");
    QString message;
    try {
        ReplaceFile(QFile::encodeName(gone).toStdString(), "velmoran.app", "x\r\n");
    } catch (const FileFailure& failure) {
        message = QString::fromUtf8(failure.what());
    }
    QCOMPARE(message, GermanExpected()
                          ? QStringLiteral("Datei velmoran.app kann nicht erstellt werden: Der "
                                           "Ordner existiert nicht mehr")
                          : QStringLiteral("Cannot create file velmoran.app: the folder no "
                                           "longer exists"));
}

void TestPlatformWin::messagesSpeakTheDisplayLanguage()
{
    // Checks the language choice itself first, then a message built from it, in which the error
    // number must appear unchanged.
    QCOMPARE(GermanMessages(), GermanExpected());
    QCOMPARE(QString::fromUtf8(FileFailure::inOut(112).what()),
             GermanExpected() ? QStringLiteral("E/A-Fehler 112") : QStringLiteral("I/O error 112"));
}

void TestPlatformWin::scratchTuneIsDeletedOnClose()
{
    const QByteArray tune("Extended Module: not really\x1a");
    QString path;
    {
        // The inner block sets the lifetime: the file must exist throughout it and be gone right
        // after its closing brace.
        ScratchTune scratch = ScratchTune::write(tune);
        path = QDir::fromNativeSeparators(scratch.path());
        QVERIFY2(path.startsWith(TemporaryFolder() + "/velmoran-"), qPrintable(path));
        QVERIFY(path.endsWith(".xm"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(ReadModuleFile(scratch.path()).value_or("(nothing)"), tune);
        // Held delete-on-close: a reader that does not allow the deletion is refused.
        QVERIFY(!OpensWithoutSharingDeletion(path));
        // Ownership passes to the new object, and the file must survive the move. Both objects are
        // destroyed at the end of the block, after which the path must no longer exist or be
        // readable.
        ScratchTune moved = std::move(scratch);
        QVERIFY(QFile::exists(path));
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(!ReadModuleFile(path));
}

// Windows sends WM_ENDSESSION in both cases and tells them apart by a flag, so the second row
// guards against reacting to the message alone.
void TestPlatformWin::endOfSessionRunsTheCall_data()
{
    QTest::addColumn<bool>("ending");
    QTest::newRow("the session ends") << true;
    QTest::newRow("the end was called off") << false;
}

void TestPlatformWin::endOfSessionRunsTheCall()
{
    QFETCH(bool, ending);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int calls = 0;
    // The counter is declared before the watcher, so it outlives the callback that refers to it.
    const TerminationSignals watch([&calls] { ++calls; });
    SendEndSession(window.winId(), ending);
    QCOMPARE(calls, ending ? 1 : 0); // at once: Windows may end the process after the answer
}

QTEST_MAIN(TestPlatformWin)
#include "tst_platform_win.moc"
