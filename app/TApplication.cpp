/*
 * Catches what event handlers throw and turns it into an error box: notify hands the failure to
 * ShowCurrentFailure, which comes back through showFailure when a TApplication is running.
 */
#include "TApplication.h"

#include "application_title.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationDisplayName(ApplicationTitle());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentFailure();
    }
    // Reached only after a failure: the event counts as not handled.
    return false;
}

void TApplication::showFailure(const QString& message)
{
    presenter_(ApplicationTitle(), ErrorBoxText(message));
}

void ShowCurrentFailure()
{
    const QString message = CurrentFailureMessage();
    if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
        application->showFailure(message);
    else
        ShowErrorBox(ApplicationTitle(), ErrorBoxText(message));
}
