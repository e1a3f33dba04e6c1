// velmoran-notice FILE DEVICE INODE: the desktop notification that tells the
// applicant where the application file went and offers to attach it to an
// e-mail or show it in the file manager. Started by velmoran after finish,
// detached, with the device and inode of the file it wrote; it holds no
// window, no sound, and nothing of its caller's.

#include <QCoreApplication>
#include <QDBusConnection>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

#include "application_address.h"
#include "held_file.h"
#include "mail_handler.h"
#include "private_copy.h"
#include "private_folder.h"
#include "program_folder.h"
#include "saved_notice.h"
#include "session_bus_seam.h"
#include "timer_clock.h"
#include "tool_starter.h"

namespace {

bool ParseNumber(const char* text, unsigned long long& number)
{
    char* end = nullptr;
    errno = 0;
    number = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

// In a container (Flatpak says so with /.flatpak-info, container managers
// such as podman and systemd-nspawn with $container) the host's mail
// program is reached through the portal.
bool Sandboxed()
{
    return ::access("/.flatpak-info", F_OK) == 0 || !qEnvironmentVariableIsEmpty("container");
}

// Run from the build tree, where no icon theme has ours, the picture the
// build puts beside the helper; installed, the icon's name.
QString BuildTreeIcon()
{
    const QByteArray folder = ProgramFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray picture = folder + "/velmoran-notice.png";
    if (::access(picture.constData(), R_OK) != 0)
        return {};
    return QStringLiteral("file://") + QString::fromLatin1(picture.toPercentEncoding("/"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Hold nothing of the caller's: no descriptor past the standard three
    // (a lock, a pipe's end), and not its working folder (a disk to unmount).
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (::chdir("/") != 0)
        return 1;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (argc != 4 || argv[1][0] != '/' || !ParseNumber(argv[2], device) ||
        !ParseNumber(argv[3], inode)) {
        std::fprintf(stderr, "usage: %s /FULL/PATH/velmoran.app DEVICE INODE\n", argv[0]);
        return 2;
    }
    HeldFile file(argv[1], static_cast<dev_t>(device), static_cast<ino_t>(inode));
    // Copied at once and let go: the applicant may take the disk out now.
    const QByteArray privateFolder = PrivateFolder(SessionPrivatePlaces());
    ClearOldCopies(privateFolder, KeptCopyAge, std::time(nullptr));
    const std::unique_ptr<PrivateCopy> copy = PrivateCopy::Make(file.descriptor(), privateFolder);
    file.letGo();
    QCoreApplication application(argc, argv);
    // Connecting to a session bus whose daemon has stopped blocks without
    // end; every later wait has a bound of the notice's own.
    ::alarm(5);
    QDBusConnection connection = QDBusConnection::sessionBus();
    ::alarm(0);
    if (!connection.isConnected())
        return 1;
    SessionBusSeam bus(connection);
    ToolStarter tools;
    TimerClock clock;
    SavedNotice notice({bus, tools, clock},
                       {file, QString::fromLatin1(ApplicationAddress), qgetenv("HOME"), copy.get(),
                        Sandboxed(), BuildTreeIcon(), DesktopMailClient(SessionDesktopPlaces())});
    QObject::connect(&notice, &SavedNotice::finished, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    notice.start();
    return application.exec();
}
