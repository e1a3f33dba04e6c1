/*
 * Turns the exception being handled into text and shows it in a box.
 */
#include "error_box.h"

#include <QMessageBox>

#include <exception>

#include "messages_locale.h"

QString ErrorBoxText(const QString& message)
{
    // An empty message becomes a lone full stop.
    return message.endsWith(u'.') ? message : message + u'.';
}

QString CurrentFailureMessage()
{
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight this would end
        // the program through std::terminate.
        throw;
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return GermanMessages() ? QStringLiteral("Unbekannter Fehler")
                                : QStringLiteral("Unknown error");
    }
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}
