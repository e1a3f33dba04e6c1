#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The notice after finish on Windows: an icon in the taskbar's notification
// area with a balloon (a toast on Windows 10 and 11) that names the saved
// file. A click on the balloon, or the icon's menu, attaches the file to a
// new mail to the group by Simple MAPI (mapi_mail_win.h); where no mail
// program answers, a mailto: link opens instead, with the file selected in
// Explorer to be dragged in. Ends the program when used, dismissed or after
// Lifetime; the window has closed before.
class TrayNotice : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Lifetime = std::chrono::minutes(10);
    // How long a mail program's window may stay open over the attachment.
    static constexpr std::chrono::milliseconds ComposePatience = std::chrono::hours(1);

    // `file`: the saved file's full path.
    explicit TrayNotice(const QString& file, QObject* parent = nullptr);
    ~TrayNotice() override;

private:
    void attach();
    void onMailAnswer(int outcome);
    void showFile();
    void end();

    QString file_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QTimer lifetime_;
    bool sending_ = false;
};
