#pragma once

#include <QString>
#include <QWidget>

#include "memo_editor.h"

// A memo field. It exists, with its place, name and look, from the window's
// creation; the text editor inside it is made on first use (or when the
// window dresses it). Making an editor lays out its empty document, and that
// loads the whole font database, which a window whose first drawing shows no
// field does not need yet.
class TMemo : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxLength = MemoEditor::MaxLength;

    TMemo(QWidget* parent, bool wantReturns, QPlainTextEdit::LineWrapMode wrap);

    MemoEditor& editor(); // made here if it is not yet
    bool hasEditor() const { return editor_ != nullptr; }

    QString text() const;
    void clear();

    // What a screen reader says of the field: the editor's name and
    // description, kept here until it is made.
    void setSpokenName(const QString& name);
    void setSpokenDescription(const QString& description);

signals:
    void keyDown(int key); // every key press, before the editor acts on it

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MemoEditor* editor_ = nullptr; // a child: owned by this widget
    bool wantReturns_;
    QPlainTextEdit::LineWrapMode wrap_;
    QString spokenName_;
    QString spokenDescription_;
};
