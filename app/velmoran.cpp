#include <QAccessible>
#include <QDialog>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "TApplication.h"
#include "TMidasPlay.h"
#include "after_first_paint.h"
#include "command_line.h"
#include "main.h"
#include "platform_start_guard.h"
#include "process_setup.h"
#include "program_icon_engine.h"
#include "program_seams.h"
#include "termination_signals.h"

namespace {

// A message box open when the session ends would hold the process in its own
// event loop: each one is dismissed, then the window closes the normal way.
void CloseForTermination(TForm1& form)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialog->reject();
    form.close();
}

bool CannotStart(const std::optional<std::string>& shortfall)
{
    if (shortfall)
        std::fprintf(stderr, "velmoran: cannot start: %s\n", shortfall->c_str());
    return shortfall.has_value();
}

} // namespace

int main(int argc, char* argv[])
{
    // A closed pipe on stdout or stderr (a terminal's reader gone) makes a
    // write fail, not end the program; past a file-size limit a write should
    // fail and be reported too.
    IgnoreWriteSignals();
    // --help and --version answer before anything opens a window or the sound system.
    if (const std::optional<int> status = HandleCommandLine(argc, argv))
        return *status;
    if (CannotStart(StartShortfall()))
        return 1;

    // A bus that takes connections and never answers would hold the window
    // back for good in the accessibility bridge: the bridge then works
    // without one.
    std::optional<ScopedChange> accessibilityBus(GuardAccessibilityBus());

    std::optional<PlatformStartGuard> startGuard(std::in_place);
    TApplication application(argc, argv);
    startGuard.reset();
    // The bridge is made here, while the address above stands, and not by
    // the first label's text; what velmoran starts later inherits no such
    // address.
    QAccessible::isActive();
    accessibilityBus.reset();
    // The id the desktop entry is installed under (cmake/Install.cmake), so
    // that the desktop matches the window to its menu entry and icon.
    application.setDesktopFileName(QStringLiteral(VELMORAN_APP_ID));

    // What the window cannot start without (the system's resources for its
    // signals, say) ends the program with one line; leaving this scope
    // closes the window, which stops the music and removes its scratch file.
    std::optional<TForm1> form;
    int status = 1;
    try {
        TForm1& Form1 = form.emplace(nullptr, ProgramSeams());
        TerminationSignals onTermination([&Form1] { CloseForTermination(Form1); });
        // Decoding the icon's seven sizes and handing them to the X server would
        // hold the window back by some 15 ms; the task list can have it a moment later.
        AfterFirstPaint(
            Form1, [&application] { application.setWindowIcon(QIcon(new ProgramIconEngine)); });
        Form1.show();
        status = application.exec();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velmoran: cannot start: %s\n", failure.what());
        form.reset();
        return 1;
    }
    if (form->leftRunning()) {
        // A player thread is still stuck in the sound system, or the bus
        // still holds the thread that asked it: the libraries' exit handlers
        // must not run under it. The scratch tune is gone already.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
