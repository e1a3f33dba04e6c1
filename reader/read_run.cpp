#include "read_run.h"

#include <memory>

#include "input_reading.h"
#include "record_output.h"
#include "replaced_file.h"
#include "run_notes.h"
#include "run_records.h"
#include "saved_attachments.h"
#include "shown_text.h"

int RunReader(const ReadCommand& command, std::FILE* out, std::FILE* err)
{
    RunNotes notes(out, err);
    if (command.format == OutputFormat::Xlsx) {
        if (const std::string refused =
                RefusedOutput(command.xlsxPath, command.files, command.force);
            !refused.empty()) {
            notes.note("velmoran-read: " + ShownName(command.xlsxPath) + ": " + refused);
            return UsageErrorStatus;
        }
    }
    RecordOutput output(command, out, notes);
    if (const std::string problem = output.start(); !problem.empty()) {
        notes.note("velmoran-read: cannot write " + ShownName(command.xlsxPath) + ": " + problem);
        return 1;
    }
    std::unique_ptr<AttachmentFolder> attachments;
    if (!command.attachmentsDir.empty()) {
        attachments = std::make_unique<AttachmentFolder>(command.attachmentsDir);
        if (!attachments->problem().empty()) {
            notes.note("velmoran-read: " + ShownName(command.attachmentsDir) + ": " +
                       attachments->problem());
            return UsageErrorStatus;
        }
    }
    RunRecords records(command.latest, [&output](const Record& record) { output.write(record); });
    InputReading reading(notes, records, attachments.get());
    for (const std::string& argument : command.files)
        reading.readArgument(argument);
    records.finish();
    notes.sayHeld();

    const OutputEnd end = output.finish();
    if (end == OutputEnd::StdoutFailed)
        return 1;
    if (records.count() == 0 && !notes.failed())
        notes.note("velmoran-read: no application found in what was given");
    return end == OutputEnd::Written && !notes.failed() && records.count() > 0 ? 0 : 1;
}
