/*
 * Turns the program's arguments into a ReadCommand: either settings for a run, or a text and an
 * exit status with run set to false. The arguments are gone through once, left to right, and the
 * first --help, --version or mistake ends the pass, so what comes after it is not looked at. Files
 * and options may be mixed, and files keep their order. Nothing is opened or contacted here:
 * whether a file, folder or server exists is not checked.
 */
#include "read_command_line.h"

#include <string_view>

#include "bounded_head.h"
#include "input_files.h"

namespace {

// The size limits are worked out from the constants, so they follow when those change; the other
// figures, such as the timeout of 30 and the first ten files, are plain text and have to be
// changed by hand. The divisions are of whole numbers, so a limit that is no whole MiB or KiB
// would be shown rounded down. An option added to the parser below needs its lines here too.
std::string HelpText()
{
    return "Usage: velmoran-read [--json | --csv | --csv-exact | --xlsx OUT [--force]] [--latest]\n"
           "                    [--save-attachments DIR] [--quiet] [--verbose] FILE...\n"
           "       velmoran-read [options] [--password-command CMD] [--cacert FILE]\n"
           "                    [--timeout SECONDS] imaps://USER@HOST[:PORT]/FOLDER\n"
           "       velmoran-read --help | --version\n"
           "\n"
           "Read application files (velmoran.app) as the application generator of\n"
           "Velmoran Sylphade writes them, and the mail they arrive in, and print their\n"
           "answers: for a person, as JSON Lines, as CSV or as a spreadsheet. A FILE is an\n"
           "application file, a message (.eml, .emlx), an mbox (mboxo, mboxrd, mboxcl,\n"
           "mboxcl2, Thunderbird's), MMDF, a Maildir with its Maildir++ or KMail folders,\n"
           "an MH folder or any directory (every file directly inside it); - is standard\n"
           "input. What a file is, is told by its content. Every application in every\n"
           "message is read: attachments whatever their name, several in one mail, and\n"
           "applications pasted into the text; the other files a mail carried are listed\n"
           "in the last column, attachments.\n"
           "\n"
           "A FILE may be a folder on an IMAP server: imaps://USER@HOST[:PORT]/FOLDER, or\n"
           "imap:// with STARTTLS required. It is opened read-only and nothing is marked\n"
           "read. The password comes from --password-command, else from ~/.netrc\n"
           "(machine HOST login USER password ...), else from a prompt on the terminal\n"
           "without echo; never from the command line. Messages fetched are kept in\n"
           "$XDG_CACHE_HOME/velmoran-read/ (~/.cache/velmoran-read/), by server, user,\n"
           "folder, UIDVALIDITY and UID (0700 folders, 0600 files): the next run\n"
           "fetches only new mail.\n"
           "\n"
           "Options:\n"
           "  --json       for scripts: one JSON object per application, one per line,\n"
           "               exact\n"
           "  --csv        for a spreadsheet: a UTF-8 byte order mark, a header row, then\n"
           "               one row per application (RFC 4180); a value that begins with\n"
           "               = + - @, TAB or CR gets a leading ', control characters are\n"
           "               escaped\n"
           "  --csv-exact  for scripts: the same CSV with the values as they are, no byte\n"
           "               order mark\n"
           "  --xlsx OUT   for the group: a workbook, the questions as headers, every\n"
           "               answer a text cell, filtered, the mail's date a date cell.\n"
           "               OUT is written whole or not at all, never in place; refused\n"
           "               (exit 2): a directory, FIFO or device, one of the FILEs, and an\n"
           "               existing file that is not a workbook\n"
           "  --force      let --xlsx replace a file that is not a workbook\n"
           "  --save-attachments DIR\n"
           "               save the other files each mail carried (a samples ZIP) in DIR,\n"
           "               a new folder per mail named after the applicant's nickname\n"
           "               and the mail's date; names made safe, nothing written over,\n"
           "               no symbolic link followed\n"
           "  --password-command CMD\n"
           "               the server's password is the first line CMD prints, as\n"
           "               'pass show mail/group' (run by /bin/sh)\n"
           "  --cacert FILE\n"
           "               trust the authority in FILE (PEM) for the server's certificate,\n"
           "               instead of the system's\n"
           "  --timeout SECONDS\n"
           "               the bound on each wait for the server (30)\n"
           "  --latest     keep only the newest application of each applicant (the same\n"
           "               e-mail answer, or sender and nickname); rows that repeat an\n"
           "               earlier application are always marked. Memory grows with the\n"
           "               number of applicants (one application each is held), not\n"
           "               with the mailbox\n"
           "  --quiet      no progress line (shown on a terminal once a run takes over a\n"
           "               second: messages and bytes read, applications found)\n"
           "  --verbose    name every file passed over, not only the first ten\n"
           "  --help       print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "Files changed by a mail client (LF line ends, trailing spaces cut,\n"
           "re-encoded as UTF-8, format=flowed, empty lines after the closing box) are\n"
           "read, with one note on stderr. A file that is not an application file gives\n"
           "one line FILE:LINE: what was expected, and the others are still read.\n"
           "Application files and standard input over " +
           std::to_string(MaxAppFileSize / (1024 * 1024)) +
           " MiB, FIFOs and devices are not\n"
           "read. Mailboxes of any size are read one message at a time: memory grows\n"
           "with the largest message, not with the mailbox; a part of a message over\n"
           "the same " +
           std::to_string(MaxAppFileSize / (1024 * 1024)) +
           " MiB as sent is named and not searched; a header\n"
           "field over " +
           std::to_string(MaxHeaderField / 1024) +
           " KiB (a Subject, say) is cut there, with a note. An application\n"
           "file takes up to about eight times its size in memory; one that does not\n"
           "fit is named, and the others are still read. Characters that would act on a\n"
           "terminal are shown escaped (\\xHH for each byte, the backslash as \\x5C).\n"
           "\n"
           "Exit status: 0 when every file was read and at least one application found,\n"
           "1 when any could not be or none was found, 2 for a usage error or a refused\n"
           "OUT. The manual\n"
           "page velmoran-read(1) says more.\n";
}

// Builds the result that ends the program without a run. Help and version go in out with status 0,
// usage errors in err; each caller fills one of the two and leaves the other empty.
ReadCommand Stop(int status, std::string out, std::string err)
{
    ReadCommand command;
    command.run = false;
    command.exitStatus = status;
    command.out = std::move(out);
    command.err = std::move(err);
    return command;
}

// Puts the program's name before the message and the hint after it, so `what` is given without a
// full stop or line end. A missing workbook name reads: velmoran-read: --xlsx needs the workbook's
// name; try 'velmoran-read --help'.
ReadCommand UsageError(const std::string& what)
{
    return Stop(UsageErrorStatus, {}, "velmoran-read: " + what + "; try 'velmoran-read --help'\n");
}

} // namespace

ReadCommand ReadReaderCommandLine(std::span<char* const> args)
{
    ReadCommand command;
    // Tells a format the user chose from the one a ReadCommand starts with. Without it, the first
    // format option could seem to clash with the default.
    bool formatGiven = false;
    bool optionsEnded = false;
    // args[0] is the program's name, as in main's argv, so the options begin at 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The name of standard input is tested before the options because it begins with '-'
        // itself. After "--" everything is a file, so that "-- --json" reads a file called --json.
        // An empty argument does not begin with '-' and is taken as a file too.
        if (optionsEnded || arg == StandardInputName || !arg.starts_with('-')) {
            command.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            // Only the first "--" gets here; a second one is taken as a file above.
            optionsEnded = true;
        } else if (arg == "--help") {
            // Help wins over whatever follows it, but not over a mistake before it: "--help
            // --bogus" prints the help, "--bogus --help" is a usage error.
            return Stop(0, HelpText(), {});
        } else if (arg == "--version") {
            // The version macro is a string literal, joined to the name when compiled.
            return Stop(0, "velmoran-read " VELMORAN_VERSION "\n", {});
        } else if (arg == "--latest") {
            command.latest = true;
        } else if (arg == "--force") {
            command.force = true;
        } else if (arg == "--password-command" || arg == "--cacert" || arg == "--timeout") {
            // These three take their value from the next argument only: "--timeout=30" matches no
            // branch and ends as an unknown option.
            if (i + 1 >= args.size())
                return UsageError(std::string(arg) + " needs a value");
            // Moves i on, so that the loop does not read the value as an option or a file. The
            // value is taken whatever it looks like: "--cacert --json" names a file --json. When
            // an option is repeated, the last value stays.
            const std::string value = args[++i];
            if (arg == "--password-command") {
                command.server.passwordCommand = value;
            } else if (arg == "--cacert") {
                command.server.cacert = value;
            } else {
                // The order matters: std::stoi runs only on one to four digits, so it can neither
                // throw nor overflow. "0030" gives 30; "0" is refused for being under 1, "10000"
                // for its length, and "+5" for its sign.
                if (value.empty() || value.size() > 4 ||
                    value.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(value) < 1)
                    return UsageError("--timeout needs a number of seconds from 1 to 9999");
                command.server.timeoutSeconds = std::stoi(value);
            }
        } else if (arg == "--password" || arg.starts_with("--password=")) {
            // Has a branch of its own so that the user is told the other ways to give a password.
            // It also keeps "--password=..." from the last branch, which repeats the whole
            // argument in its message and would print the password.
            return UsageError("a password is never taken on the command line: put it in "
                              "~/.netrc, give --password-command, or type it when asked");
        } else if (arg == "--save-attachments" || arg.starts_with("--save-attachments=")) {
            // Only the form without '=' needs a next argument; the other carries the folder in
            // itself.
            if (arg == "--save-attachments" && i + 1 >= args.size())
                return UsageError("--save-attachments needs a folder");
            // "--save-attachments=" is 19 characters long, so the folder's name begins at 19.
            command.attachmentsDir =
                arg == "--save-attachments" ? std::string(args[++i]) : std::string(arg.substr(19));
            // Catches an empty folder in both forms: nothing after the '=', or an empty next
            // argument.
            if (command.attachmentsDir.empty())
                return UsageError("--save-attachments needs a folder");
        } else if (arg == "--quiet") {
            command.quiet = true;
        } else if (arg == "--verbose") {
            command.verbose = true;
        } else if (arg == "--json" || arg == "--csv" || arg == "--csv-exact" || arg == "--xlsx" ||
                   arg.starts_with("--xlsx=")) {
            // Both CSV options count as one format, and so do the two spellings of --xlsx. What
            // sets --csv-exact apart is kept in csvStyle.
            const OutputFormat format = arg == "--json" ? OutputFormat::Json
                                        : arg == "--csv" || arg == "--csv-exact"
                                            ? OutputFormat::Csv
                                            : OutputFormat::Xlsx;
            // Only a different format is refused: "--csv --csv-exact" passes, "--json --csv" does
            // not. It has to be compared before command.format is set below, while that still
            // holds the earlier choice.
            if (formatGiven && format != command.format)
                return UsageError("--json, --csv and --xlsx do not go together");
            // Plain --csv does not set the style back, so the exact style holds whichever of the
            // two comes first.
            if (arg == "--csv-exact")
                command.csvStyle = CsvStyle::Exact;
            if (arg == "--xlsx") {
                if (i + 1 >= args.size())
                    return UsageError("--xlsx needs the workbook's name");
                command.xlsxPath = args[++i];
            } else if (arg.starts_with("--xlsx=")) {
                // "--xlsx=" is 7 characters long, and the workbook's name is what follows. With
                // several --xlsx options the last name is kept.
                command.xlsxPath = arg.substr(7);
            }
            command.format = format;
            formatGiven = true;
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    // Checked once all arguments are read, so a mistake in an option is reported before a missing
    // file. Standard input is never assumed: it has to be asked for with "-".
    if (command.files.empty())
        return UsageError("no FILE given (- reads standard input)");
    // The run flag is left as ReadCommand sets it; only Stop turns it off.
    return command;
}
