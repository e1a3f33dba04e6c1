#include "error_box.h"

#include <QMessageBox>

QString ErrorBoxText(const QString& message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}
