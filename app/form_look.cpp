#include "form_look.h"

#include <QGuiApplication>
#include <QLabel>

#include "TClickLabel.h"
#include "TImgBtn.h"
#include "TMemo.h"
#include "skin_pictures.h"

namespace {

const QColor FormGrey(128, 128, 128);
const QColor Silver(192, 192, 192);

QFont ArialBold()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

void StyleLabel(QLabel& label, QPoint at, const QString& text, QColor colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
    label.setText(text);
    label.setTextFormat(Qt::PlainText);
    label.move(at);
    label.adjustSize();
}

} // namespace

void ApplyFormLook(QWidget& form)
{
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, FormGrey);
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    form.setFont(font);
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        form.setAttribute(Qt::WA_TranslucentBackground);
        form.setAutoFillBackground(false);
    }
}

QLabel* MakeLabel(QWidget* form, QPoint at, const QString& text)
{
    auto* label = new QLabel(form);
    label->setFont(ArialBold());
    StyleLabel(*label, at, text, Qt::white);
    return label;
}

TClickLabel* MakeMailLink(QWidget* form, QPoint at, const QString& text)
{
    auto* link = new TClickLabel(form);
    QFont font = ArialBold();
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    StyleLabel(*link, at, text, Silver);
    return link;
}

TImgBtn* MakeImageButton(QWidget* form, QPoint at, const QString& word)
{
    auto* button = new TImgBtn(form);
    const ButtonPictures pictures = LoadButtonPictures(word);
    button->setPictures(pictures.normal, pictures.hover, pictures.pressed);
    button->move(at);
    button->setAccessibleName(word);
    return button;
}

TMemo* MakeMemo(QWidget* form, const QRect& geometry, bool wantReturns)
{
    auto* memo = new TMemo(form);
    memo->setFont(ArialBold());
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    memo->setWantReturns(wantReturns);
    memo->setLineWrapMode(wantReturns ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setGeometry(geometry);
    return memo;
}
