/*
 * Makes a text label behave like a link: the mouse, the keyboard and a screen reader's press
 * action all end in the same clicked() signal. A click by mouse is carried from press to release
 * in pressed_, while the focus events set focusMarked_ for paintEvent to draw from.
 */
#include "TClickLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "focus_mark.h"

namespace {

// What a screen reader is told of the label: a link, named by its text,
// that can be pressed.
class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(TClickLabel* label)
        : QAccessibleWidget(label, QAccessible::Link, QStringLiteral("Label"))
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget wins over the label's text, but only for Name;
        // Value is the text in either case.
        if (kind == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return static_cast<const TClickLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // The signal is looked up by name at run time, so renaming clicked() would still compile
        // but leave this action without effect.
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked");
    }
};

QAccessibleInterface* ClickLabelFactory(const QString& className, QObject* object)
{
    // The class is matched by a string that must follow any renaming of TClickLabel. Returning
    // null lets Qt try its other factories.
    if (className == QLatin1String("TClickLabel") && object != nullptr && object->isWidgetType())
        return new ClickLabelAccessible(static_cast<TClickLabel*>(object));
    return nullptr;
}

} // namespace

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent)
{
    // The static initializer runs once, so the factory is installed with the first label and not
    // again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ClickLabelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::TabFocus);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed while the left is held clears the flag, so the left release that
    // follows is not a click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // hence the test against rect().
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, with pressed_ already cleared, so no member is touched after the slots have
    // run.
    if (click)
        emit clicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat is excluded so that holding a key down clicks once.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TClickLabel::focusInEvent(QFocusEvent* event)
{
    focusMarked_ = CameByKeyboard(*event);
    QLabel::focusInEvent(event);
    update();
}

void TClickLabel::focusOutEvent(QFocusEvent* event)
{
    focusMarked_ = false;
    QLabel::focusOutEvent(event);
    update();
}

void TClickLabel::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the mark lies over the text.
    QLabel::paintEvent(event);
    if (focusMarked_ && hasFocus()) {
        QPainter painter(this);
        DrawFocusMark(painter, rect());
    }
}
