#pragma once

#include <QApplication>

#include "error_box.h"

// The application object. A failure that leaves any event handler ends
// that handler only: it is shown in an error box captioned with the
// application title, and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setErrorPresenter(ErrorPresenter presenter) { presenter_ = std::move(presenter); }
    void showFailure(const QString& message);

private:
    ErrorPresenter presenter_ = ShowErrorBox;
};

// The one way from a failure to its error box, for every catch block of the
// window (call it in one): the failure's message, captioned with the
// application title, through the running TApplication's presenter, or in a
// plain error box where there is none.
void ShowCurrentFailure();
