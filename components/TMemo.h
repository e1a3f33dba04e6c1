#pragma once

#include <QPlainTextEdit>

// A borderless text field that wraps its text like a memo. Without
// WantReturns, Enter never adds a line; every key press is reported first.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    void setWantReturns(bool want) { wantReturns_ = want; }
    bool wantReturns() const { return wantReturns_; }

signals:
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool wantReturns_ = true;
};
