// velmoran-notice FILE: the desktop notification that tells the applicant
// where the application file went and offers to attach it to an e-mail or
// show it in the file manager. Started by velmoran after finish, detached;
// it holds no window, no sound and no scratch file.

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "application_address.h"
#include "saved_notice.h"

int main(int argc, char* argv[])
{
    if (argc != 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: %s /FULL/PATH/velmoran.app\n", argv[0]);
        return 2;
    }
    const QByteArray path(argv[1]);
    QCoreApplication application(argc, argv);
    // Connecting to a session bus whose daemon has stopped blocks without
    // end: the notification shows within a few seconds or not at all.
    ::alarm(5);
    SavedNotice notice(path, QString::fromLatin1(ApplicationAddress));
    if (!notice.show())
        return 1;
    ::alarm(0);
    QObject::connect(&notice, &SavedNotice::finished, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return application.exec();
}
