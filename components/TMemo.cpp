#include "TMemo.h"

#include <QKeyEvent>
#include <QPointer>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QPointer<TMemo> self(this);
    emit keyDown(event->key());
    if (!self)
        return;
    if (isReturn && !wantReturns_) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
