/*
 * Stands in for a text editor until one is needed, then passes calls on to it. editor() is the
 * only place that creates it, applying the settings and spoken texts stored so far, so these may
 * be set before or after it exists.
 */
#include "TMemo.h"

#include <QResizeEvent>

TMemo::TMemo(QWidget* parent, bool wantReturns, QPlainTextEdit::LineWrapMode wrap)
    : QWidget(parent), wantReturns_(wantReturns), wrap_(wrap)
{
    setFocusPolicy(Qt::NoFocus); // until there is an editor to take it
}

MemoEditor& TMemo::editor()
{
    if (editor_ != nullptr)
        return *editor_;
    editor_ = new MemoEditor(this);
    editor_->setWantReturns(wantReturns_);
    editor_->setLineWrapMode(wrap_);
    editor_->setGeometry(rect());
    editor_->setAccessibleName(spokenName_);
    editor_->setAccessibleDescription(spokenDescription_);
    connect(editor_, &MemoEditor::keyDown, this, &TMemo::keyDown);
    // Focus given to the field now goes to the editor, and the field gives up NoFocus for the
    // editor's own policy.
    setFocusProxy(editor_);
    setFocusPolicy(editor_->focusPolicy());
    editor_->show(); // shown with the field, now or when the field is
    return *editor_;
}

QString TMemo::text() const
{
    // Reading does not create the editor; without one the text is empty.
    return editor_ != nullptr ? editor_->toPlainText() : QString();
}

void TMemo::clear()
{
    if (editor_ != nullptr)
        editor_->clear();
}

void TMemo::setSpokenName(const QString& name)
{
    spokenName_ = name;
    if (editor_ != nullptr)
        editor_->setAccessibleName(name);
}

void TMemo::setSpokenDescription(const QString& description)
{
    spokenDescription_ = description;
    if (editor_ != nullptr)
        editor_->setAccessibleDescription(description);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    // No layout manages the editor, so each resize must be passed on by hand.
    if (editor_ != nullptr)
        editor_->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

void TMemo::showEvent(QShowEvent* event)
{
    editor(); // a field on screen always has its editor
    QWidget::showEvent(event);
}
