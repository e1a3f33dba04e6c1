/*
 * Shows a tray icon and message for a saved file and keeps the program alive until the user has
 * acted or the time is up. Attaching runs SendByMapi on a worker thread, whose outcome is queued
 * back to onMailAnswer on the main thread. A single timer bounds both the idle notice and the mail
 * being written. Apart from a cancelled mail, every path leads to end, which quits the
 * application.
 */
#include "tray_notice_win.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <thread>

#include "application_address.h"
#include "explorer_selection_win.h"
#include "mail_link.h"
#include "mapi_mail_win.h"
#include "program_icon_engine.h"

namespace {

QString Address()
{
    return QString::fromLatin1(ApplicationAddress);
}

} // namespace

TrayNotice::TrayNotice(const QString& file, QObject* parent)
    : QObject(parent), file_(QDir::toNativeSeparators(file)), menu_(std::make_unique<QMenu>())
{
    // QIcon takes ownership of the engine made here.
    const QIcon programIcon = QApplication::windowIcon().isNull() ? QIcon(new ProgramIconEngine)
                                                                  : QApplication::windowIcon();
    icon_ = std::make_unique<QSystemTrayIcon>(programIcon);
    icon_->setToolTip(QStringLiteral("Application saved"));
    connect(menu_->addAction(QStringLiteral("Attach to an e-mail")), &QAction::triggered, this,
            &TrayNotice::attach);
    connect(menu_->addAction(QStringLiteral("Show file")), &QAction::triggered, this,
            &TrayNotice::showFile);
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Dismiss")), &QAction::triggered, this,
            &TrayNotice::end);
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::messageClicked, this, &TrayNotice::attach);
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A right click arrives with another reason and is left to the context menu. A
                // double click may report both of these reasons; the second call finds sending_
                // set and does nothing.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    attach();
            });
    lifetime_.setSingleShot(true);
    connect(&lifetime_, &QTimer::timeout, this, &TrayNotice::end);
    lifetime_.start(Lifetime);

    icon_->show();
    icon_->showMessage(QStringLiteral("Application saved"),
                       QStringLiteral("%1\nE-mail it to %2.").arg(file_, Address()),
                       QSystemTrayIcon::Information, int(Lifetime.count()));
}

TrayNotice::~TrayNotice() = default;

void TrayNotice::attach()
{
    if (sending_)
        return;
    sending_ = true;
    // Restarting the timer replaces what was left of the notice's time with the longer bound for
    // composing.
    lifetime_.start(ComposePatience);
    // The mail program's window may stay open for as long as the applicant
    // writes: the call waits on a thread of its own, which the process's end
    // takes with it if the bound passes first.
    const QPointer<TrayNotice> self(this);
    // The strings are copied on the main thread, so the worker never reads the object, which may
    // be gone before the mail program answers.
    std::thread([self, file = file_.toStdWString(),
                 subject = QString::fromLatin1(ApplicationMailSubject).toStdWString(),
                 address = Address().toStdWString()] {
        const MapiOutcome outcome = SendByMapi(file, subject, address);
        // Queued through qApp, the check of self and the call both run on the main thread, where
        // the notice cannot be destroyed between them.
        QMetaObject::invokeMethod(
            qApp,
            [self, outcome] {
                if (self)
                    self->onMailAnswer(int(outcome));
            },
            Qt::QueuedConnection);
    }).detach();
}

void TrayNotice::onMailAnswer(int outcome)
{
    // Cleared before the outcome is looked at, so that after a cancelled mail the notice can be
    // clicked again.
    sending_ = false;
    switch (MapiOutcome(outcome)) {
    case MapiOutcome::Handed:
        end();
        return;
    case MapiOutcome::Cancelled: // offered again, for the rest of the notice's time
        lifetime_.start(Lifetime);
        return;
    case MapiOutcome::NoClient:
        // The link opens a new mail; Explorer holds the file out to drag in.
        QDesktopServices::openUrl(MailLinkUrl(Address()));
        ShowInExplorer(file_.toStdWString());
        end();
        return;
    }
}

// Ends the notice even when Explorer could not be opened, and also while a mail is still being
// composed.
void TrayNotice::showFile()
{
    ShowInExplorer(file_.toStdWString());
    end();
}

void TrayNotice::end()
{
    // Stopped so that the timeout cannot call this a second time while the event loop winds down.
    lifetime_.stop();
    icon_->hide();
    QCoreApplication::quit();
}
