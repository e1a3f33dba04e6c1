/*
 * Carries one run from the parsed command line to its exit status. Records go from InputReading
 * into RunRecords, whose callback hands them to RecordOutput, while notes and progress share the
 * err stream. The output is opened before the first argument is read, so a target that cannot be
 * written ends the run early. After reading, a stopped run abandons the output; any other finishes
 * it and works out the status from what was written, noted and counted.
 */
#include "read_run.h"

#include <memory>
#include <unistd.h>

#include "input_reading.h"
#include "record_output.h"
#include "replaced_file.h"
#include "run_interrupt.h"
#include "run_notes.h"
#include "run_progress.h"
#include "run_records.h"
#include "saved_attachments.h"
#include "shown_text.h"

namespace {

// The line for a run a signal stopped: what was read, what became of the
// output.
std::string StoppedLine(const ReadCommand& command, const RunProgress& progress)
{
    std::string line = std::string("velmoran-read: stopped by ") +
                       (StopSignal() == SIGTERM ? "SIGTERM" : "SIGINT") + " after " +
                       progress.summary();
    if (!progress.file().isEmpty())
        line += ", in " + ShownText(progress.file());
    if (command.format == OutputFormat::Xlsx)
        return line + "; " + ShownName(command.xlsxPath) +
               " not written (an earlier file of that name is as it was)";
    // Comes after the workbook case, so --xlsx together with --latest gets the workbook's wording.
    if (command.latest)
        return line + "; nothing written, as the newest of each applicant is not known yet";
    return line + "; every record written so far is whole";
}

} // namespace

int RunReader(const ReadCommand& command, std::FILE* out, std::FILE* err)
{
    const RunInterrupt interrupt;
    RunProgress progress(err, !command.quiet && ::isatty(::fileno(err)) == 1);
    RunNotes notes(out, err, &progress);
    // Decided before RecordOutput is started, so a refused target gets no new file beside it. A
    // refusal counts as a usage error (2), a failed start() below as 1.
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
    // The callback holds output by reference, so output has to be declared before records: locals
    // are destroyed in reverse order.
    RunRecords records(command.latest, [&output](const Record& record) { output.write(record); });
    InputReading reading(notes, records, progress, command.verbose, attachments.get(),
                         command.server);
    bool stopped = false;
    try {
        for (const std::string& argument : command.files)
            reading.readArgument(argument);
    } catch (const RunStopped&) {
        stopped = true;
    }
    // The signal is asked for as well, since it may arrive without RunStopped being thrown, say
    // after the last argument.
    if (stopped || StopSignal() != 0) {
        output.abandon();
        notes.sayHeld();
        notes.note(StoppedLine(command, progress));
        return InterruptedStatus;
    }
    // Has to precede output.finish(): with --latest no record has been written up to here.
    records.finish();
    notes.sayHeld();
    progress.clear();

    const OutputEnd end = output.finish();
    if (end == OutputEnd::StdoutFailed)
        return 1;
    if (records.count() == 0 && !notes.failed())
        notes.note("velmoran-read: no application found in what was given");
    // A failed workbook gets this far and gives 1, even when records were found.
    return end == OutputEnd::Written && !notes.failed() && records.count() > 0 ? 0 : 1;
}
