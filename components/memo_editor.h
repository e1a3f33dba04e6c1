#pragma once

#include <QPlainTextEdit>

// The text editor inside a memo field: borderless, no scroll bars. Without
// WantReturns, Enter never adds a line and a paste or a drop keeps its first
// line only; every key press is reported first.
// It holds at most MaxLength characters (line breaks count as one): a paste
// or a drop is cut to the room left before it goes in, and typing stops at
// the limit, so the field shows exactly what it holds. Laying out a long
// line without spaces costs the square of its length; at this size it
// stays near a tenth of a second.
class MemoEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int MaxLength = 32767;

    explicit MemoEditor(QWidget* parent = nullptr);

    void setWantReturns(bool want) { wantReturns_ = want; }

signals:
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const; // characters that may still go in, in place of the selection

    bool wantReturns_ = true;
};
