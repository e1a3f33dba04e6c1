/*
 * Decides from the arguments alone whether the program opens its window or ends at once.
 * ReadCommandLine walks the arguments and returns an outcome without printing; HandleCommandLine
 * prints that outcome and turns it into an exit status or nothing. Qt's options are only
 * recognised and stepped over here, so the lists below must name each one that is to reach
 * QApplication.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "application_address.h"

namespace {

constexpr int BadOptionStatus = 2;

// QGuiApplication's, the X11 platform's and QApplication's options, without
// their leading dash. Those of the first list take the next argument as
// their value.
constexpr std::array<std::string_view, 15> QtOptionsWithValue = {"platform",
                                                                 "platformpluginpath",
                                                                 "platformtheme",
                                                                 "plugin",
                                                                 "session",
                                                                 "display",
                                                                 "name",
                                                                 "geometry",
                                                                 "qwindowgeometry",
                                                                 "title",
                                                                 "qwindowtitle",
                                                                 "icon",
                                                                 "qwindowicon",
                                                                 "style",
                                                                 "stylesheet"};
// These stand alone: an option with a value listed here would leave its value to be judged as the
// next argument and refused as unexpected.
constexpr std::array<std::string_view, 6> QtFlags = {"reverse", "nograb",      "dograb",
                                                     "sync",    "widgetcount", "testability"};
// These also come as -name=value in one argument.
constexpr std::array<std::string_view, 3> QtJoinedPrefixes = {
    "style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A prefix match, so anything may follow the equals sign, even nothing: style=fusion and style=
// both pass, while plain style is found in QtOptionsWithValue.
bool IsJoinedQtOption(std::string_view name)
{
    return std::any_of(QtJoinedPrefixes.begin(), QtJoinedPrefixes.end(),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

std::string HelpText()
{
    return std::string(
               "Usage: velmoran [QT-OPTION]...\n"
               "       velmoran --help | --version\n"
               "\n"
               "Apply to join Velmoran Sylphade: answer eleven questions in a small shaped\n"
               "window while a tracker tune loops. Finish writes velmoran.app into the\n"
               "current directory; e-mail it to ") +
           ApplicationAddress +
           " together with samples of your work.\n"
           "\n"
           "Options:\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Qt's own options work as in any Qt program, among them -platform NAME,\n"
           "-display NAME, -style NAME and -reverse.\n"
           "\n"
           "The manual page velmoran(1) lists the environment variables it reads.\n";
}

// An outcome made here has run false; the one that lets the program go on is the default
// CommandLineOutcome.
CommandLineOutcome Stop(int status, std::string out, std::string err)
{
    return {false, status, std::move(out), std::move(err)};
}

} // namespace

CommandLineOutcome ReadCommandLine(std::span<char* const> args)
{
    // The first option that is ours, or that nobody knows, decides.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help")
            return Stop(0, HelpText(), {});
        if (arg == "--version")
            return Stop(0, "velmoran " VELMORAN_VERSION "\n", {});
        // A lone dash and an empty argument end here too; the size test comes first so that arg[0]
        // is not read from an empty view.
        if (arg.size() < 2 || arg[0] != '-')
            return Stop(BadOptionStatus, {},
                        "velmoran: unexpected argument '" + std::string(arg) +
                            "'; it opens no file: try 'velmoran --help'\n");
        // Only one dash comes off, so --style is looked up as -style, is in no list and ends as an
        // unknown option.
        const std::string_view name = arg.substr(1);
        if (Holds(QtOptionsWithValue, name)) {
            // With velmoran -style --help, i goes from 1 to 2 here and to 3 in the loop: --help is
            // passed over as the style's value and the program runs.
            ++i; // its value, whatever it looks like
            continue;
        }
        if (Holds(QtFlags, name) || IsJoinedQtOption(name))
            continue;
        return Stop(BadOptionStatus, {},
                    "velmoran: unknown option '" + std::string(arg) + "'; try 'velmoran --help'\n");
    }
    // The defaults: run is true and both texts are empty, so HandleCommandLine prints nothing.
    return {};
}

std::optional<int> HandleCommandLine(int argc, char** argv)
{
    const CommandLineOutcome outcome = ReadCommandLine({argv, static_cast<std::size_t>(argc)});
    std::fputs(outcome.out.c_str(), stdout);
    std::fputs(outcome.err.c_str(), stderr);
    if (outcome.run)
        return std::nullopt;
    // stdout may be buffered: the text is pushed out before the caller gets the status, however it
    // then ends the process.
    std::fflush(stdout);
    return outcome.exitStatus;
}
