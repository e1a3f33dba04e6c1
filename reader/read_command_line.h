#pragma once

#include <span>
#include <string>
#include <vector>

#include "output_formats.h"

inline constexpr int UsageErrorStatus = 2;

enum class OutputFormat { Plain, Json, Csv, Xlsx };

// How a folder on a server is read (imaps://USER@HOST/FOLDER).
struct ServerOptions {
    std::string passwordCommand; // --password-command: its first line is the password
    std::string cacert;          // --cacert: the authority to trust instead of the system's
    int timeoutSeconds = 30;     // --timeout: the bound on each wait for the server
};

struct ReadCommand {
    bool run = true;    // go on and read the files
    int exitStatus = 0; // when not run: 0 after --help or --version, 2 for a usage error
    std::string out;    // for stdout
    std::string err;    // for stderr
    OutputFormat format = OutputFormat::Plain;
    CsvStyle csvStyle = CsvStyle::Safe;
    std::string xlsxPath;       // for OutputFormat::Xlsx
    bool latest = false;        // only the newest application of each applicant
    bool force = false;         // --xlsx may replace a file that is not a workbook
    std::string attachmentsDir; // --save-attachments: where; empty for none
    bool quiet = false;         // no progress line
    bool verbose = false;       // every passed-over file named
    ServerOptions server;
    std::vector<std::string> files;
};

// args is argv as main() got it, program name first. The first of --help,
// --version or an unknown option decides; "--" ends the options and "-" is a
// file, standard input.
ReadCommand ReadReaderCommandLine(std::span<char* const> args);
