#include <QIcon>

#include <csignal>

#include "TApplication.h"
#include "main.h"
#include "skin_pictures.h"
#include "termination_signals.h"

int main(int argc, char* argv[])
{
    // Past a file-size limit a write should fail and be reported, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    TApplication application(argc, argv);
    // The id the desktop entry is installed under (cmake/Install.cmake), so
    // that the desktop matches the window to its menu entry and icon.
    application.setDesktopFileName(QStringLiteral(VELMORAN_APP_ID));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ProgramIcon(size)));
    application.setWindowIcon(icon);

    TForm1 Form1;
    TerminationSignals onTermination([&Form1] { Form1.close(); });
    Form1.show();
    return application.exec();
}
