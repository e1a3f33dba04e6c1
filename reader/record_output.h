#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "read_command_line.h"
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

    void write(const Record& record);

    // Completes the output; what could not be written is said on stderr.
    OutputEnd finish();

private:
    void put(const std::string& text);

    const ReadCommand& command_;
    std::FILE* out_;
    RunNotes& notes_;
    std::unique_ptr<XlsxWorkbook> workbook_;
};
