#pragma once

#include <QString>

#include <functional>

// Shows a failure to the applicant: caption and text of the error box.
using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

// The failure's message as the error box shows it: with a full stop added
// when the message does not end with one.
QString ErrorBoxText(const QString& message);

// The message of the failure being handled (call it in a catch block): what
// a std::exception says, else "Unbekannter Fehler" under a German messages
// locale and "Unknown error" under any other.
QString CurrentFailureMessage();

// A modal message box with the error icon.
void ShowErrorBox(const QString& caption, const QString& text);
