#include "read_run.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "app_file_reading.h"
#include "applicant_repeats.h"
#include "input_files.h"
#include "mail_messages.h"
#include "output_formats.h"
#include "pasted_text.h"
#include "shown_text.h"
#include "xlsx_workbook.h"

namespace {

// How much of a file is looked at to tell what it is.
constexpr qsizetype HeadSize = 64 * 1024;

struct Record {
    QString path;
    Application application;
    Origin origin;
    qint64 time = 0;
    int applicant = 0;
};

QStringList Headers()
{
    QString header = QString::fromStdString(CsvHeader());
    header.chop(2); // its CR LF
    return header.split(u',');
}

QStringList Cells(const Record& record)
{
    QStringList cells{record.path};
    for (const QString& answer : record.application.answers)
        cells << answer;
    const Origin& origin = record.origin;
    cells << record.application.freeText.join(u'\n') << record.application.address << origin.from
          << origin.date << origin.subject << origin.messageId << origin.source << origin.repeats;
    return cells;
}

Origin FileOrigin(const QString& name)
{
    Origin origin;
    origin.source = name;
    return origin;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Run {
public:
    Run(const ReadCommand& command, std::FILE* out, std::FILE* err)
        : command_(command), out_(out), err_(err)
    {
    }

    int run()
    {
        if (command_.format == OutputFormat::Xlsx) {
            const QStringList headers = Headers();
            workbook_ = std::make_unique<XlsxWorkbook>(command_.xlsxPath, headers,
                                                       int(headers.indexOf(u"free_text")));
        } else if (command_.format == OutputFormat::Csv)
            write(CsvHeader());
        for (const std::string& argument : command_.files)
            readArgument(argument);
        if (command_.latest)
            writeNewest();

        bool written = true;
        if (workbook_) {
            if (const std::string problem = workbook_->close(); !problem.empty()) {
                complain("velmoran-read: cannot write " + ShownName(command_.xlsxPath) + ": " +
                         problem);
                written = false;
            }
        }
        if (std::fflush(out_) != 0 || std::ferror(out_)) {
            std::fprintf(err_, "velmoran-read: cannot write the output: %s\n",
                         std::strerror(errno));
            return 1;
        }
        if (applications_ == 0 && !failed_)
            complain("velmoran-read: no application found in what was given");
        return written && !failed_ && applications_ > 0 ? 0 : 1;
    }

private:
    void complain(const std::string& line)
    {
        std::fflush(out_); // keeps stdout and stderr in order on one terminal
        std::fputs((line + '\n').c_str(), err_);
    }

    void fail(const std::string& line)
    {
        complain(line);
        failed_ = true;
    }

    void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out_); }

    void readArgument(const std::string& argument)
    {
        const ArgumentFiles files = FilesOf(argument);
        if (!files.problem.empty()) {
            fail(ShownName(argument) + ": " + files.problem);
            return;
        }
        if (files.directory && files.paths.empty()) {
            complain(ShownName(argument) +
                     (files.maildir ? ": a Maildir with no messages" : ": holds no files"));
            return;
        }
        std::vector<std::string> neither;
        for (const std::string& path : files.paths) {
            if (files.directory && !files.maildir && IsDirectory(path) && IsMaildir(path)) {
                readArgument(path);
                continue;
            }
            guarded(path, files.directory, neither);
        }
        if (!neither.empty()) {
            std::string names;
            for (const std::string& name : neither)
                names += (names.empty() ? "" : ", ") + ShownName(name);
            complain(ShownName(argument) +
                     ": neither application files nor messages, not read: " + names);
        }
    }

    // One file; running out of memory on it costs only it.
    void guarded(const std::string& path, bool listed, std::vector<std::string>& neither)
    {
        try {
            readFile(path, listed, neither);
        } catch (const std::bad_alloc&) {
            fail(ShownName(path) + ": not enough memory to read it; not read");
        }
    }

    void readFile(const std::string& path, bool listed, std::vector<std::string>& neither)
    {
        // A file a directory holds is read when it is a message or an
        // application; one whose name says it is an application is read as one
        // whatever it holds, so that its fault is named.
        const bool named = !listed || EndsWith(path, ".app");
        const QString name = NameText(path);
        if (path == StandardInputName) {
            const LoadedFile loaded = LoadFile(path);
            if (!loaded.bytes)
                return fail(ShownName(path) + ": " + loaded.problem);
            const ContentKind kind = KindOfContent(
                QByteArrayView(*loaded.bytes).first(std::min(loaded.bytes->size(), HeadSize)));
            if (kind != ContentKind::Other)
                return readMessages(path, name, kind, [&](const EachMessage& each) {
                    return ReadMessages(*loaded.bytes, kind, each);
                });
            return readApplication(*loaded.bytes, name, FileOrigin(name), {}, 0);
        }

        const OpenedFile opened = OpenRegularFile(path);
        if (!opened.problem.empty()) {
            if (!named && opened.problem.find("cannot read") == std::string::npos)
                neither.push_back(BaseName(path));
            else
                fail(ShownName(path) + ": " + opened.problem);
            return;
        }
        const QByteArray head = HeadOf(opened.fd.get(), HeadSize);
        const ContentKind kind = KindOfContent(head);
        if (kind != ContentKind::Other)
            return readMessages(path, name, kind, [&](const EachMessage& each) {
                return ReadMessages(opened.fd.get(), kind, each);
            });
        if (!named && !HasApplicationMarks(head)) {
            neither.push_back(BaseName(path));
            return;
        }
        if (opened.size > MaxAppFileSize)
            return fail(ShownName(path) + ": " + TooLarge(opened.size));
        const LoadedFile loaded = ReadWhole(opened.fd.get(), opened.size);
        if (!loaded.bytes)
            return fail(ShownName(path) + ": " + loaded.problem);
        readApplication(*loaded.bytes, name, FileOrigin(name), {}, 0);
    }

    template <typename Reading>
    void readMessages(const std::string& path, const QString& name, ContentKind kind,
                      const Reading& reading)
    {
        const bool mbox = kind == ContentKind::Mbox;
        std::vector<int> empty;
        const std::string stopped = reading([&](MailMessage&& message, int number) {
            const QString where =
                mbox ? QStringLiteral("%1, message %2").arg(name).arg(number) : name;
            if (!message.notes.isEmpty())
                complain(ShownText(where) + ": " + ShownText(message.notes.join(u"; ")));
            if (message.parts.empty())
                empty.push_back(number);
            for (MailPart& part : message.parts) {
                Origin origin;
                origin.from = message.from;
                origin.date = message.date;
                origin.subject = message.subject;
                origin.messageId = message.messageId;
                origin.source = QStringLiteral("%1, part %2").arg(where).arg(part.number);
                origin.mail = true;
                if (!part.name.isEmpty())
                    origin.source += QStringLiteral(" (%1)").arg(part.name);
                readApplication(part.bytes, name, std::move(origin), part.notes, message.time);
            }
        });
        if (!stopped.empty())
            fail(ShownName(path) + ": " + stopped);
        if (!empty.empty()) {
            if (!mbox) {
                complain(ShownName(path) + ": a message with no application in it");
                return;
            }
            std::string numbers;
            for (std::size_t i = 0; i < empty.size() && i < 20; ++i)
                numbers += (i == 0 ? "" : ", ") + std::to_string(empty.at(i));
            if (empty.size() > 20)
                numbers += ", ...";
            complain(ShownName(path) + ": " + std::to_string(empty.size()) +
                     (empty.size() == 1 ? " message" : " messages") +
                     " with no application in it: " + numbers);
        }
    }

    void readApplication(QByteArrayView bytes, const QString& path, Origin origin,
                         const QStringList& notes, qint64 time)
    {
        const std::string label = ShownText(origin.source);
        AppFileReading reading = ReadAppFile(bytes);
        if (!reading.application && origin.mail) {
            // Pasted among other lines of the mail's text.
            if (const auto pasted = PastedApplication(bytes)) {
                reading = ReadAppFile(pasted->bytes);
                if (reading.application)
                    reading.notes.prepend(QStringLiteral("read from line %1 of the mail's text; "
                                                         "the lines around it left out")
                                              .arg(pasted->firstLine));
                else
                    reading.failure.line += pasted->firstLine - 1;
            }
        }
        if (!reading.application)
            return fail(label + ':' + std::to_string(reading.failure.line) + ": expected " +
                        ShownText(reading.failure.expected));
        const QStringList all = notes + reading.notes;
        if (!all.isEmpty())
            complain(label + ": " + ShownText(all.join(QStringLiteral("; "))));

        Record record{path, std::move(*reading.application), std::move(origin), time, 0};
        record.origin.repeats =
            repeats_.repeatedBy(record.application.answers.at(3), record.origin.from,
                                record.application.answers.at(0), record.origin.source);
        record.applicant = repeats_.lastApplicant();
        ++applications_;
        if (command_.latest)
            held_.push_back(std::move(record));
        else
            writeRecord(record);
    }

    void writeNewest()
    {
        std::vector<Dated> dated;
        for (const Record& record : held_)
            dated.push_back({record.applicant, record.time});
        const std::vector<bool> keep = NewestOfEach(dated);
        for (std::size_t i = 0; i < held_.size(); ++i)
            if (keep.at(i))
                writeRecord(held_.at(i));
    }

    void writeRecord(const Record& record)
    {
        switch (command_.format) {
        case OutputFormat::Plain:
            write(PlainBlock(record.path, record.application, record.origin));
            break;
        case OutputFormat::Json:
            write(JsonLine(record.path, record.application, record.origin));
            break;
        case OutputFormat::Csv:
            write(CsvRow(record.path, record.application, record.origin, command_.csvStyle));
            break;
        case OutputFormat::Xlsx:
            if (const int cut = workbook_->addRow(Cells(record)); cut > 0)
                complain(
                    ShownText(record.origin.source.isEmpty() ? record.path : record.origin.source) +
                    ": " + std::to_string(cut) +
                    " cells shortened to the 32,767 characters a cell holds");
            break;
        }
    }

    const ReadCommand& command_;
    std::FILE* out_;
    std::FILE* err_;
    std::unique_ptr<XlsxWorkbook> workbook_;
    ApplicantRepeats repeats_;
    std::vector<Record> held_; // for --latest
    bool failed_ = false;
    int applications_ = 0;
};

} // namespace

int RunReader(const ReadCommand& command, std::FILE* out, std::FILE* err)
{
    return Run(command, out, err).run();
}
