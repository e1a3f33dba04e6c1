#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QDBusMessage;

// The desktop notification that says where the application file went,
// with two actions: "Attach to an e-mail" (a new message to the group's
// address with the file attached: the desktop's e-mail portal where it
// answers, xdg-email otherwise) and "Show file" (the file manager's
// ShowItems where it answers, xdg-open of the folder otherwise). It serves
// them until the notification is closed or acted on, or for `lifetime` at
// most, then asks the event loop to end. Every call on the bus has a bound.
class SavedNotice : public QObject {
    Q_OBJECT
public:
    SavedNotice(QByteArray filePath, QString address, QObject* parent = nullptr);

    static constexpr std::chrono::minutes Lifetime{10};

    // Shows the notification; false when no notification server took it in
    // time (then there is nothing to serve).
    bool show();

signals:
    void finished();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    void attachToMail();
    void showInFileManager();
    void close();
    QString bodyText(bool markup) const;

    QByteArray filePath_; // as the system names it, byte for byte
    QString address_;
    uint id_ = 0;
    QTimer lifetime_;
};
