/*
 * Shows the text in a modal box with a single OK button, returning only once it is closed.
 */
#include "player_message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShowPlayerMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
}
