#pragma once

#include <QString>

#include <functional>

// Shows a failure to the applicant: caption and text of the error box.
using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

// The failure's message as the error box shows it: with a full stop added
// when the message does not end with one.
QString ErrorBoxText(const QString& message);

// A modal message box with the error icon.
void ShowErrorBox(const QString& caption, const QString& text);
