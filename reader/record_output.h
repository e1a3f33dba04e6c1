#pragma once

#include <QHash>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <string>

#include "output_columns.h"
#include "read_command_line.h"
#include "replaced_file.h"
#include "run_notes.h"
#include "run_records.h"

class XlsxWorkbook;

enum class OutputEnd { Written, WorkbookFailed, StdoutFailed };

// Where the run's records go, in the format the command asks for: stdout
// for the plain block, JSON and CSV, a workbook for --xlsx.
class RecordOutput {
public:
    RecordOutput(const ReadCommand& command, std::FILE* out, RunNotes& notes);
    ~RecordOutput();
    RecordOutput(const RecordOutput&) = delete;
    RecordOutput& operator=(const RecordOutput&) = delete;

    // Opens the output: for a workbook its new file beside the old one;
    // empty when done, else why not.
    std::string start();

    void write(const Record& record);

    // Leaves the output as far as it got, for a run stopped early: what
    // was written to stdout stays whole, a workbook is not written.
    void abandon();

    // Completes the output; what could not be written is said on stderr.
    OutputEnd finish();

private:
    void put(const std::string& text);
    QStringList sheetCells(const Record& record);

    const ReadCommand& command_;
    std::FILE* out_;
    RunNotes& notes_;
    std::vector<Column> sheetColumns_;
    std::unique_ptr<ReplacedFile> file_; // the workbook's, until it is complete
    std::unique_ptr<XlsxWorkbook> workbook_;
    QHash<int, QString> firstRows_; // by applicant: "row N (nickname)" of the first written
};
