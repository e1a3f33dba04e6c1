#include "memo_editor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

#include "line_break_rule.h"

MemoEditor::MemoEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true); // Tab moves the focus and never goes into the text
    document()->setDocumentMargin(0);
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QPointer<MemoEditor> self(this);
    emit keyDown(event->key());
    if (!self)
        return;
    if (isReturn && !wantReturns_) {
        event->accept();
        return;
    }
    const bool inserts = isReturn || (!event->text().isEmpty() && event->text().front().isPrint());
    if (inserts && room() < std::max<qsizetype>(1, event->text().size())) {
        event->accept(); // full: the key is dropped, as a full edit control drops it
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEditor::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText())
        return;
    QString text = source->text();
    // A field of one line keeps a paste's first line only: it would show
    // the last one and store the first.
    if (!wantReturns_)
        text = BeforeFirstLineBreak(text).toString();
    const int left = std::max(0, room());
    if (text.size() > left) {
        text.truncate(left);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1); // never half a character
    }
    QMimeData clipped;
    clipped.setText(text);
    QPlainTextEdit::insertFromMimeData(&clipped);
}

int MemoEditor::room() const
{
    const QTextCursor cursor = textCursor();
    const int length = document()->characterCount() - 1; // without the final paragraph mark
    return MaxLength - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}
