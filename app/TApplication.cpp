#include "TApplication.h"

#include <exception>

#include "application_title.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationDisplayName(ApplicationTitle());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        showFailure(QString::fromUtf8(failure.what()));
    } catch (...) {
        showFailure(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void TApplication::showFailure(const QString& message)
{
    presenter_(ApplicationTitle(), ErrorBoxText(message));
}
