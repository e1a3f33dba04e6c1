#include "read_run.h"

#include "input_reading.h"
#include "record_output.h"
#include "run_notes.h"
#include "run_records.h"

int RunReader(const ReadCommand& command, std::FILE* out, std::FILE* err)
{
    RunNotes notes(out, err);
    RecordOutput output(command, out, notes);
    RunRecords records(command.latest, [&output](const Record& record) { output.write(record); });
    InputReading reading(notes, records);
    for (const std::string& argument : command.files)
        reading.readArgument(argument);
    records.finish();

    const OutputEnd end = output.finish();
    if (end == OutputEnd::StdoutFailed)
        return 1;
    if (records.count() == 0 && !notes.failed())
        notes.note("velmoran-read: no application found in what was given");
    return end == OutputEnd::Written && !notes.failed() && records.count() > 0 ? 0 : 1;
}
