#pragma once

#include <optional>
#include <span>
#include <string>

// The program's own options, read before the application object exists so
// that --help and --version open no window, start no sound and write no
// scratch file. Qt's options (-platform NAME, -display NAME, -style NAME and
// the like) are let through for QApplication; no option at all runs the
// program as usual.

struct CommandLineOutcome {
    bool run = true;    // go on and open the window
    int exitStatus = 0; // when not run: 0 after --help or --version, 2 for a bad option
    std::string out;    // for stdout
    std::string err;    // for stderr
};

// args is argv as main() got it, program name first.
CommandLineOutcome ReadCommandLine(std::span<char* const> args);

// Prints what ReadCommandLine has to say; the exit status when the program
// is to end here, nothing when it is to go on.
std::optional<int> HandleCommandLine(int argc, char** argv);
