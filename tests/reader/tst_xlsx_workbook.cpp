// The workbook written by XlsxWorkbook and read back by openpyxl: cells at
// the 32,767 characters a cell holds and one past it, a surrogate pair at the
// cut, every cell text in the text format; a workbook that cannot be written
// says so, and a run that cannot write it exits non-zero.
#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app_file_format.h"
#include "read_run.h"
#include "xlsx_workbook.h"

namespace {

constexpr qsizetype MostInCell = 32767;
const QString Ellipsis = QStringLiteral("\u2026");
const QString Note = QString::fromUtf16(u"\U0001F3B5"); // a surrogate pair

QString Repeated(qsizetype count)
{
    return QString(count, u'a');
}

// A cell's text, what the cell holds once read back, and whether it was cut.
struct CellCase {
    const char* name;
    QString value;
    QString held;
    bool cut;
};

const std::vector<CellCase>& CellCases()
{
    static const std::vector<CellCase> cases = {
        {"32,766 characters", Repeated(32766), Repeated(32766), false},
        {"32,767 characters, the most", Repeated(MostInCell), Repeated(MostInCell), false},
        {"32,768 characters, one too many", Repeated(32768), Repeated(32766) + Ellipsis, true},
        {"a surrogate pair across the cut", Repeated(32765) + Note + u'b',
         Repeated(32765) + Ellipsis, true},
        {"a surrogate pair just before the cut", Repeated(32764) + Note + QStringLiteral("bb"),
         Repeated(32764) + Note + Ellipsis, true},
        {"a surrogate pair as the last of the most", Repeated(32765) + Note, Repeated(32765) + Note,
         false},
        {"a formula", QStringLiteral("=1+1"), QStringLiteral("=1+1"), false},
        {"a number with a leading zero", QStringLiteral("0123"), QStringLiteral("0123"), false},
        {"a date", QStringLiteral("2026-12-19"), QStringLiteral("2026-12-19"), false},
        {"a truth value", QStringLiteral("TRUE"), QStringLiteral("TRUE"), false},
        {"a link", QStringLiteral("https://example.org/"), QStringLiteral("https://example.org/"),
         false},
        {"lines", QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo"), false},
    };
    return cases;
}

// The workbook as openpyxl reads it.
QJsonObject ReadBack(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK), path});
    if (!python.waitForFinished(30000)) {
        python.kill();
        python.waitForFinished();
        return {};
    }
    const QByteArray errors = python.readAllStandardError();
    if (python.exitCode() != 0)
        qWarning("read_workbook.py: %s", errors.constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonArray Rows(const QJsonObject& book, int sheet = 0)
{
    return book.value(u"sheets").toArray().at(sheet).toObject().value(u"rows").toArray();
}

QJsonObject Cell(const QJsonArray& rows, int row, int column)
{
    return rows.at(row).toArray().at(column).toObject();
}

// Runs in a child whose files may hold no more than `bytes`: the status it
// exits with, 128 + the signal that ended it, or -1.
template <typename Work> int InChildWithFileLimit(rlim_t bytes, const Work& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(90);
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Text that does not compress, so that its workbook is as large as it.
QString Noise(qsizetype size)
{
    QString text;
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        text += QChar(u'!' + char16_t((state >> 16) % 90));
    }
    return text;
}

} // namespace

class TestXlsxWorkbook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void header();
    void closeFails();
    void closeFailsOnAFullDisk();
    void runWithUnwritableWorkbook();

private:
    QTemporaryDir scratch_;
    std::string closed_;   // what close() said
    QJsonArray rows_;      // as read back: the header, then one row per case
    QList<int> shortened_; // what addRow said of each case
};

// One workbook of all the cases, a row each: the case's text in a text
// column and in the wrapped one.
void TestXlsxWorkbook::initTestCase()
{
    QVERIFY(scratch_.isValid());
    const QString path = scratch_.filePath(QStringLiteral("cells.xlsx"));
    {
        XlsxWorkbook book(path.toStdString(), {QStringLiteral("text"), QStringLiteral("wrapped")},
                          1);
        for (const CellCase& one : CellCases())
            shortened_ << book.addRow({one.value, one.value});
        closed_ = book.close();
    }
    if (closed_.empty())
        rows_ = Rows(ReadBack(path));
}

void TestXlsxWorkbook::cells_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < CellCases().size(); ++i)
        QTest::newRow(CellCases().at(i).name) << int(i);
}

// Held as text in the text format ("@"), which keeps what is typed into it
// later text too; cut to the most with an ellipsis, never inside a pair.
void TestXlsxWorkbook::cells()
{
    QFETCH(int, index);
    const CellCase& one = CellCases().at(std::size_t(index));
    QVERIFY2(closed_.empty(), closed_.c_str());
    QCOMPARE(rows_.size(), qsizetype(CellCases().size()) + 1);
    QCOMPARE(shortened_.at(index), one.cut ? 2 : 0);
    for (int column = 0; column < 2; ++column) {
        const QJsonObject cell = Cell(rows_, index + 1, column);
        const QString held = cell.value(u"value").toString();
        QCOMPARE(held.size(), one.held.size());
        QVERIFY(held.size() <= MostInCell);
        QCOMPARE(held, one.held);
        QCOMPARE(cell.value(u"type").toString(), QStringLiteral("s"));
        QCOMPARE(cell.value(u"format").toString(), QStringLiteral("@"));
    }
}

void TestXlsxWorkbook::header()
{
    QVERIFY2(closed_.empty(), closed_.c_str());
    QCOMPARE(Cell(rows_, 0, 0).value(u"value").toString(), QStringLiteral("text"));
    QCOMPARE(Cell(rows_, 0, 1).value(u"value").toString(), QStringLiteral("wrapped"));
}

// A workbook whose file cannot be made says why.
void TestXlsxWorkbook::closeFails()
{
    const QString path = scratch_.filePath(QStringLiteral("no such folder/book.xlsx"));
    XlsxWorkbook book(path.toStdString(), {QStringLiteral("text")}, -1);
    book.addRow({QStringLiteral("x")});
    QVERIFY(!book.close().empty());
    QVERIFY(!QFileInfo::exists(path));
}

// A workbook whose file fills the disk (here: the file size limit) says so.
void TestXlsxWorkbook::closeFailsOnAFullDisk()
{
    const std::string path = scratch_.filePath(QStringLiteral("full.xlsx")).toStdString();
    const QString noise = Noise(64 * 1024);
    const int status = InChildWithFileLimit(16 * 1024, [&] {
        XlsxWorkbook book(path, {QStringLiteral("text")}, -1);
        book.addRow({noise});
        return book.close().empty() ? 1 : 0;
    });
    QCOMPARE(status, 0);
}

// The run: exit status 1 and the reason on stderr when the workbook cannot
// be written, and no half workbook left at its name.
void TestXlsxWorkbook::runWithUnwritableWorkbook()
{
    AnswerList answers;
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        answers[question] = QStringLiteral("answer %1").arg(question);
    const QString input = scratch_.filePath(QStringLiteral("noise.app"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes =
            AppFileBytes(answers, {QStringLiteral("free")}, QStringLiteral("apply@example.org"));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const QString target = scratch_.filePath(QStringLiteral("run.xlsx"));
    const QString errors = scratch_.filePath(QStringLiteral("run.err"));
    const QDir folder(scratch_.path());
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    ReadCommand command;
    command.format = OutputFormat::Xlsx;
    command.xlsxPath = target.toStdString();
    command.files = {input.toStdString()};
    // Below the smallest workbook, above what else the run writes.
    const int status = InChildWithFileLimit(4096, [&] {
        std::FILE* err = std::fopen(errors.toLocal8Bit().constData(), "w");
        std::FILE* out = std::fopen("/dev/null", "w");
        if (!err || !out)
            return 91;
        const int ran = RunReader(command, out, err);
        std::fclose(out);
        std::fclose(err);
        return ran;
    });
    QCOMPARE(status, 1);
    QFile said(errors);
    QVERIFY(said.open(QIODevice::ReadOnly));
    QVERIFY2(said.readAll().startsWith("velmoran-read: cannot write " + target.toUtf8() + ": "),
             "the reason not on stderr");
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
             before + QStringList{QStringLiteral("run.err")});
}

QTEST_GUILESS_MAIN(TestXlsxWorkbook)
#include "tst_xlsx_workbook.moc"
