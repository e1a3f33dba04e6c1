#include <QIcon>

#include <malloc.h>

#include <csignal>

#include "TApplication.h"
#include "after_first_paint.h"
#include "main.h"
#include "program_icon_engine.h"
#include "termination_signals.h"

int main(int argc, char* argv[])
{
    // Past a file-size limit a write should fail and be reported, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // One heap for every thread, and large blocks handed back when freed: the
    // music's threads then reuse what the start-up freed (some 300 KB).
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    TApplication application(argc, argv);
    // The id the desktop entry is installed under (cmake/Install.cmake), so
    // that the desktop matches the window to its menu entry and icon.
    application.setDesktopFileName(QStringLiteral(VELMORAN_APP_ID));

    TForm1 Form1;
    TerminationSignals onTermination([&Form1] { Form1.close(); });
    // Decoding the icon's seven sizes and handing them to the X server would
    // hold the window back by some 15 ms; the task list can have it a moment later.
    AfterFirstPaint(Form1, [&application] {
        application.setWindowIcon(QIcon(new ProgramIconEngine));
    });
    Form1.show();
    return application.exec();
}
