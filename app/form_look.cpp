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

// Colour, font and size: laying out the text is what loads the font
// database, so it waits until the window has been drawn once.
void DressText(QLabel& label, const QFont& font, QColor colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
    label.setFont(font);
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
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(at);
    return label;
}

void DressLabel(QLabel& label)
{
    DressText(label, ArialBold(), Qt::white);
}

TClickLabel* MakeMailLink(QWidget* form, QPoint at, const QString& text)
{
    auto* link = new TClickLabel(form);
    // A label that takes the focus lays its text out in a rich-text document
    // whenever it is set up or polished, and that loads the font database:
    // the link takes the focus from its dressing on.
    link->setFocusPolicy(Qt::NoFocus);
    link->setCursor(Qt::PointingHandCursor);
    link->setTextFormat(Qt::PlainText);
    link->setText(text);
    link->move(at);
    return link;
}

void DressMailLink(TClickLabel& link)
{
    link.setFocusPolicy(Qt::TabFocus);
    QFont font = ArialBold();
    font.setUnderline(true);
    DressText(link, font, Silver);
}

TImgBtn* MakeImageButton(QWidget* form, QPoint at, const QString& word)
{
    auto* button = new TImgBtn(form);
    button->move(at);
    button->setAccessibleName(word);
    return button;
}

void ShowNormalPicture(TImgBtn& button, const QString& pictureKey)
{
    button.setPictures(LoadButtonPicture(pictureKey, ButtonLook::Normal), {}, {});
}

void DressImageButton(TImgBtn& button, const QString& pictureKey)
{
    const ButtonPictures pictures = LoadButtonPictures(pictureKey);
    button.setPictures(pictures.normal, pictures.hover, pictures.pressed);
}

TMemo* MakeMemo(QWidget* form, const QRect& geometry, bool wantReturns)
{
    auto* memo = new TMemo(form, wantReturns,
                           wantReturns ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setGeometry(geometry);
    return memo;
}

void DressMemo(TMemo& memo)
{
    memo.setFont(ArialBold());
    QPalette palette = memo.palette();
    palette.setColor(QPalette::Text, Qt::black);
    memo.setPalette(palette);
    memo.editor(); // made in the field's font: laid out once
}
