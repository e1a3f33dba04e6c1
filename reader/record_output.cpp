/*
 * Turns each record into the format the command asks for. Plain, JSON and CSV text goes straight
 * to the stream; workbook rows go through XlsxWorkbook into the new file that ReplacedFile keeps
 * beside the target. start() comes first, then write() for each record, then either finish() or
 * abandon(). Only finish() commits the workbook, so in the other cases the target stays as it was.
 */
#include "record_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output_formats.h"
#include "shown_text.h"
#include "xlsx_workbook.h"

namespace {

// The workbook's columns: the applicant's answers first, then what the
// reader concluded, then the traces, then the name given.
std::vector<Column> SheetOrder()
{
    // Sorts a copy. The sort has to be stable to keep the given order within a group: columns A,
    // B, C of groups 1, 0, 1 come out as B, A, C.
    std::vector<Column> columns(Columns().begin(), Columns().end());
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return int(a.group) < int(b.group); });
    return columns;
}

// Answers leave the switch and share the last return: the column whose answer is 3 gets a width of
// 30, the others 20.
SheetColumn SheetColumnOf(const Column& column)
{
    switch (column.field) {
    case Field::FreeText:
        return {ColumnCaption(column), 60, CellKind::Wrapped};
    case Field::Attachments:
        return {ColumnCaption(column), 40, CellKind::Wrapped};
    case Field::Date:
        return {ColumnCaption(column) + QStringLiteral(" (UTC)"), 20, CellKind::Date};
    case Field::Path:
    case Field::Source:
        return {ColumnCaption(column), 36, CellKind::Text};
    case Field::Address:
    case Field::From:
    case Field::Subject:
    case Field::MessageId:
    case Field::Repeats:
        return {ColumnCaption(column), 30, CellKind::Text};
    case Field::Answer:
        break;
    }
    return {ColumnCaption(column), column.answer == 3 ? 30.0 : 20.0, CellKind::Text};
}

} // namespace

RecordOutput::RecordOutput(const ReadCommand& command, std::FILE* out, RunNotes& notes)
    : command_(command), out_(out), notes_(notes), sheetColumns_(SheetOrder())
{
}

// On a problem workbook_ stays null, and nothing may be written after that: write() uses it
// unchecked for this format.
std::string RecordOutput::start()
{
    if (command_.format == OutputFormat::Xlsx) {
        file_ = std::make_unique<ReplacedFile>(command_.xlsxPath);
        if (!file_->problem().empty())
            return file_->problem();
        std::vector<SheetColumn> columns;
        for (const Column& column : sheetColumns_)
            columns.push_back(SheetColumnOf(column));
        // The workbook is written by name into the new file; file_ keeps its own descriptor on it
        // for commit().
        workbook_ = std::make_unique<XlsxWorkbook>(file_->path(), std::move(columns));
    } else if (command_.format == OutputFormat::Csv) {
        // A spreadsheet opened with a double click takes the text for UTF-8
        // only with a byte order mark; a script wants none.
        if (command_.csvStyle == CsvStyle::Safe)
            put("\xEF\xBB\xBF");
        put(CsvHeader());
    }
    return {};
}

// Defined here because the header only declares XlsxWorkbook, and unique_ptr needs the whole type
// to delete it.
RecordOutput::~RecordOutput() = default;

QStringList RecordOutput::sheetCells(const Record& record)
{
    QStringList cells;
    for (const Column& column : sheetColumns_) {
        if (column.field != Field::Repeats) {
            cells << ColumnText(column, record.path, record.application, record.origin);
        } else if (record.origin.repeats.isEmpty()) {
            cells << QString();
        } else {
            // Points to the applicant's first row in this workbook, as in "repeats row 2 (Ann)".
            // When no row of that applicant has been written yet, the record's own repeats text
            // stands in.
            const auto first = firstRows_.constFind(record.applicant);
            cells << QStringLiteral("repeats ") +
                         (first != firstRows_.constEnd() ? *first : record.origin.repeats);
        }
    }
    return cells;
}

// The result of fwrite is not looked at here: a failure sets the stream's error flag, which
// finish() checks.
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
        if (const int cut = workbook_->addRow(sheetCells(record)); cut > 0)
            notes_.note(
                ShownText(record.origin.source.isEmpty() ? record.path : record.origin.source) +
                ": " + std::to_string(cut) +
                " cells shortened to the 32,767 characters a cell holds");
        // Runs after addRow(), so that lastRowName() names this record's row. Only an applicant's
        // first row is kept, and later repeats all point to it.
        if (!firstRows_.contains(record.applicant))
            firstRows_.insert(record.applicant, workbook_->lastRowName() + QStringLiteral(" (") +
                                                    record.application.answers.at(0) + u')');
        break;
    }
}

void RecordOutput::abandon()
{
    // The workbook goes first, as it writes to the file that resetting file_ removes.
    workbook_.reset();
    file_.reset(); // its new file removed, the earlier one left
    std::fflush(out_);
}

OutputEnd RecordOutput::finish()
{
    OutputEnd end = OutputEnd::Written;
    if (workbook_) {
        // The commit is tried only when close() succeeded, so an incomplete workbook never takes
        // the target's name; file_ then removes it when destroyed.
        std::string problem = workbook_->close();
        if (problem.empty())
            problem = file_->commit();
        if (!problem.empty()) {
            notes_.note("velmoran-read: cannot write " + ShownName(command_.xlsxPath) + ": " +
                        problem);
            end = OutputEnd::WorkbookFailed;
        }
    }
    // Done for a workbook run too; a failure here outranks WorkbookFailed in the result.
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        const std::string why = std::strerror(errno);
        notes_.note("velmoran-read: cannot write the output: " + why);
        return OutputEnd::StdoutFailed;
    }
    return end;
}
