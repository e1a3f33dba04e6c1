#include "record_output.h"

#include <cerrno>
#include <cstring>

#include "output_formats.h"
#include "shown_text.h"
#include "xlsx_workbook.h"

namespace {

QStringList Headers()
{
    QStringList headers;
    for (const Column& column : Columns())
        headers << QString::fromUtf8(column.key.data(), qsizetype(column.key.size()));
    return headers;
}

QStringList Cells(const Record& record)
{
    QStringList cells;
    for (const Column& column : Columns())
        cells << ColumnText(column, record.path, record.application, record.origin);
    return cells;
}

} // namespace

RecordOutput::RecordOutput(const ReadCommand& command, std::FILE* out, RunNotes& notes)
    : command_(command), out_(out), notes_(notes)
{
    if (command_.format == OutputFormat::Xlsx) {
        const QStringList headers = Headers();
        workbook_ = std::make_unique<XlsxWorkbook>(command_.xlsxPath, headers,
                                                   int(headers.indexOf(u"free_text")));
    } else if (command_.format == OutputFormat::Csv) {
        put(CsvHeader());
    }
}

RecordOutput::~RecordOutput() = default;

void RecordOutput::put(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), out_);
}

void RecordOutput::write(const Record& record)
{
    switch (command_.format) {
    case OutputFormat::Plain:
        put(PlainBlock(record.path, record.application, record.origin));
        break;
    case OutputFormat::Json:
        put(JsonLine(record.path, record.application, record.origin));
        break;
    case OutputFormat::Csv:
        put(CsvRow(record.path, record.application, record.origin, command_.csvStyle));
        break;
    case OutputFormat::Xlsx:
        if (const int cut = workbook_->addRow(Cells(record)); cut > 0)
            notes_.note(
                ShownText(record.origin.source.isEmpty() ? record.path : record.origin.source) +
                ": " + std::to_string(cut) +
                " cells shortened to the 32,767 characters a cell holds");
        break;
    }
}

OutputEnd RecordOutput::finish()
{
    OutputEnd end = OutputEnd::Written;
    if (workbook_) {
        if (const std::string problem = workbook_->close(); !problem.empty()) {
            notes_.note("velmoran-read: cannot write " + ShownName(command_.xlsxPath) + ": " +
                        problem);
            end = OutputEnd::WorkbookFailed;
        }
    }
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        const std::string why = std::strerror(errno);
        notes_.note("velmoran-read: cannot write the output: " + why);
        return OutputEnd::StdoutFailed;
    }
    return end;
}
