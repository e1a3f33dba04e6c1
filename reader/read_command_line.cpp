#include "read_command_line.h"

#include <string_view>

#include "input_files.h"

namespace {

constexpr int UsageErrorStatus = 2;

std::string HelpText()
{
    return "Usage: velmoran-read [--json | --csv] FILE...\n"
           "       velmoran-read --help | --version\n"
           "\n"
           "Read application files (velmoran.app) as the application generator of\n"
           "Velmoran Sylphade writes them and print their answers: for a person, as\n"
           "JSON Lines or as CSV. A FILE of - is standard input; a directory stands for\n"
           "the *.app files directly inside it, in name order.\n"
           "\n"
           "Options:\n"
           "  --json     one JSON object per file, one per line\n"
           "  --csv      a header row, then one row per file (RFC 4180)\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Files changed by a mail client (LF line ends, trailing spaces cut,\n"
           "re-encoded as UTF-8) are read, with one note on stderr. A file that is not\n"
           "an application file gives one line FILE:LINE: what was expected, and the\n"
           "others are still read. Files over " +
           std::to_string(MaxAppFileSize / (1024 * 1024)) +
           " MiB, FIFOs and devices are not read.\n"
           "\n"
           "Exit status: 0 when every file was read, 1 when any could not be, 2 for a\n"
           "usage error. The manual page velmoran-read(1) says more.\n";
}

ReadCommand Stop(int status, std::string out, std::string err)
{
    ReadCommand command;
    command.run = false;
    command.exitStatus = status;
    command.out = std::move(out);
    command.err = std::move(err);
    return command;
}

ReadCommand UsageError(const std::string& what)
{
    return Stop(UsageErrorStatus, {}, "velmoran-read: " + what + "; try 'velmoran-read --help'\n");
}

} // namespace

ReadCommand ReadReaderCommandLine(std::span<char* const> args)
{
    ReadCommand command;
    bool formatGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg == StandardInputName || !arg.starts_with('-')) {
            command.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return Stop(0, HelpText(), {});
        } else if (arg == "--version") {
            return Stop(0, "velmoran-read " VELMORAN_VERSION "\n", {});
        } else if (arg == "--json" || arg == "--csv") {
            const OutputFormat format = arg == "--json" ? OutputFormat::Json : OutputFormat::Csv;
            if (formatGiven && format != command.format)
                return UsageError("--json and --csv do not go together");
            command.format = format;
            formatGiven = true;
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (command.files.empty())
        return UsageError("no FILE given (- reads standard input)");
    return command;
}
