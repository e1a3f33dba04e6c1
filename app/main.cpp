#include "main.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

#include "TApplication.h"
#include "TClickLabel.h"
#include "TImgBtn.h"
#include "TMemo.h"
#include "TMidasPlay.h"
#include "TMove.h"
#include "TNKImageForm.h"
#include "after_first_paint.h"
#include "answer_text.h"
#include "app_file_format.h"
#include "application_address.h"
#include "background_music.h"
#include "done_folder.h"
#include "form_look.h"
#include "mail_link.h"
#include "memo_lines.h"
#include "player_message_box.h"
#include "process_setup.h"
#include "prompts.h"
#include "replace_file.h"
#include "skin_pictures.h"
#include "window_placement_rule.h"

namespace {

// Each picture button's word: its name for screen readers and the key of
// its pictures.
constexpr char BeginWord[] = "begin";
constexpr char NextWord[] = "next";
constexpr char FinishWord[] = "finish";
constexpr char CloseWord[] = "close";

QString ButtonWord(const char* key)
{
    return QString::fromLatin1(key);
}

// The monitor the applicant is looking at, as desktop programs open: the
// one with the pointer, else the primary one. A window's own screen is the
// first monitor until it is shown, wherever the desktop's attention is.
const QScreen* FirstScreen()
{
    if (const QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
        return pointed;
    return QGuiApplication::primaryScreen();
}

} // namespace

TForm1::TForm1(QWidget* parent, FormSeams seams)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), seams_(std::move(seams))
{
    setWindowTitle(QStringLiteral("application generator"));
    buildControls();
    connectHandlers();
    NKImageForm1->shapeWindow();
    FormCreate();
}

TForm1::~TForm1()
{
    FormClose(); // a window destroyed without closing still cleans up
}

void TForm1::buildControls()
{
    ApplyFormLook(*this);

    NKImageForm1 = new TNKImageForm(this);
    NKImageForm1->setGeometry(0, 0, 425, 170);
    NKImageForm1->setPicture(SkinPicture());

    Label1 = MakeLabel(this, QPoint(72, 58), Prompt(1));
    ImgBtn1 = MakeImageButton(this, QPoint(254, 114), ButtonWord(BeginWord));
    ImgBtn2 = MakeImageButton(this, QPoint(254, 114), ButtonWord(NextWord));
    ImgBtn3 = MakeImageButton(this, QPoint(254, 114), ButtonWord(FinishWord));
    ImgBtn4 = MakeImageButton(this, QPoint(383, 25), ButtonWord(CloseWord));
    Label2 = MakeLabel(this, QPoint(64, 74),
                       QStringLiteral("A file called velmoran.app will be generated. Please"));
    Label3 = MakeLabel(this, QPoint(64, 90), QStringLiteral("e-mail this file to "));
    Label4 = MakeMailLink(this, QPoint(160, 90), QString::fromLatin1(ApplicationAddress));
    FolderLabel = MakeLabel(this, QPoint(64, 106), QString());
    Memo1 = MakeMemo(this, QRect(64, 80, 265, 14), false);
    Memo2 = MakeMemo(this, QRect(64, 80, 265, 28), true);
    // The first drawing shows the skin, begin and close, and no text.
    ShowNormalPicture(*ImgBtn1, ButtonWord(BeginWord));
    ShowNormalPicture(*ImgBtn4, ButtonWord(CloseWord));

    Label1->hide();
    ImgBtn2->hide();
    ImgBtn3->hide();
    Label2->hide();
    Label3->hide();
    Label4->hide();
    FolderLabel->hide();
    Memo1->hide();
    Memo2->hide();

    ImgBtn1->setFocus(); // on the welcome stage, Return or Space begins
    Memo1->setSpokenName(Prompt(1));
    Memo1->setSpokenDescription(QStringLiteral("An answer is needed to go on."));
    Memo2->setSpokenName(Prompt(11));
    Move1 = new TMove(this, this);
    MidasPlay1 = new TMidasPlay(this);
    MidasPlay1->setMessagePresenter(seams_.playerMessages ? seams_.playerMessages
                                                          : ShowPlayerMessage);
    MidasPlay1->setSilent(seams_.silent);
    MidasPlay1->setRenderWatch(seams_.renderWatch);
}

void TForm1::dressControls()
{
    if (dressed_)
        return;
    dressed_ = true;
    for (QLabel* label : {Label1, Label2, Label3, FolderLabel})
        DressLabel(*label);
    DressMailLink(*Label4);
    DressImageButton(*ImgBtn1, ButtonWord(BeginWord));
    DressImageButton(*ImgBtn2, ButtonWord(NextWord));
    DressImageButton(*ImgBtn3, ButtonWord(FinishWord));
    DressImageButton(*ImgBtn4, ButtonWord(CloseWord));
    DressMemo(*Memo1);
    DressMemo(*Memo2);
}

void TForm1::connectHandlers()
{
    const auto guarded = [this](void (TForm1::*handler)()) {
        return [this, handler] { runHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(ImgBtn1, &TImgBtn::clicked, this, guarded(&TForm1::ImgBtn1Click));
    connect(ImgBtn2, &TImgBtn::clicked, this, guarded(&TForm1::ImgBtn2Click));
    connect(ImgBtn3, &TImgBtn::clicked, this, guarded(&TForm1::ImgBtn3Click));
    connect(ImgBtn4, &TImgBtn::clicked, this, guarded(&TForm1::ImgBtn4Click));
    connect(Label4, &TClickLabel::clicked, this, guarded(&TForm1::Label4Click));
    connect(Memo1, &TMemo::keyDown, this,
            [this](int key) { runHandler([this, key] { Memo1KeyDown(key); }); });
    connect(NKImageForm1, &TNKImageForm::mouseDown, this, &TForm1::NKImageForm1MouseDown);
    connect(NKImageForm1, &TNKImageForm::mouseMove, this, &TForm1::NKImageForm1MouseMove);
    connect(NKImageForm1, &TNKImageForm::mouseUp, this, &TForm1::NKImageForm1MouseUp);
}

void TForm1::FormCreate()
{
    // Opening the sound system and loading the tune would compete with the
    // first drawing of the window (by some 10 ms on two cores): it waits for it.
    MidasPlay1->holdStart();
    AfterFirstPaint(*this, [this] {
        dressControls();
        ReturnFreedMemory(); // what building the window freed goes back before the music grows
        MidasPlay1->releaseStart();
        ClearStaleScratchTunes(scratchTune_);
    });
    scratchTune_ = StartBackgroundMusic(*MidasPlay1, seams_.random);
    TunePath = scratchTune_.path();
    questionnaire.reset();
}

void TForm1::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    StopBackgroundMusic(*MidasPlay1, scratchTune_);
}

void TForm1::runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowCurrentFailure();
    }
}

void TForm1::ImgBtn1Click()
{
    dressControls(); // an applicant quicker than the first drawing
    parkFocus(ImgBtn1);
    ImgBtn2->show();
    ImgBtn1->hide();
    Label1->show();
    Memo1->show();
}

void TForm1::ImgBtn2Click()
{
    switch (questionnaire.next(FirstLine(Memo1->text()))) {
    case NextStep::Blocked:
        return;
    case NextStep::OneLine:
        setPrompt(Prompt(QuestionIndex()));
        Memo1->setSpokenName(Prompt(QuestionIndex()));
        Memo1->clear();
        return;
    case NextStep::FreeText:
        // The hidden one-line field keeps the tenth answer.
        setPrompt(Prompt(QuestionIndex()));
        Memo2->show();
        Memo1->hide();
        Memo2->setFocus();
        return;
    case NextStep::Done:
        parkFocus(Memo2);
        parkFocus(ImgBtn2);
        Memo2->hide();
        setPrompt(DoneText());
        Label2->show();
        Label3->show();
        Label4->show();
        // Up to the finish button, a little short of it.
        FolderLabel->setText(DoneFolderLine(seams_.fileDirectory, FolderLabel->fontMetrics(),
                                            ImgBtn3->x() - FolderLabel->x() - 4));
        FolderLabel->adjustSize();
        FolderLabel->show();
        ImgBtn3->show();
        ImgBtn2->hide();
        if (!seams_.savedFile)
            announcer_.prepare(); // whether finish can show a notification
        return;
    }
}

void TForm1::ImgBtn3Click()
{
    Label1->hide();
    Memo1->hide();
    WriteAppFile();
    const QByteArray written = FullPathOf(seams_.fileDirectory, AppFileName);
    if (seams_.savedFile)
        seams_.savedFile(written);
    else
        announcer_.announce(written, writtenFile_);
    close();
}

void TForm1::WriteAppFile()
{
    const QByteArray bytes = AppFileBytes(Answers(), DisplayedLines(Memo2->editor()),
                                          QString::fromLatin1(ApplicationAddress));
    writtenFile_ =
        ReplaceFile(QFile::encodeName(seams_.fileDirectory).toStdString(), AppFileName, bytes);
}

bool TForm1::leftRunning() const
{
    return MidasPlay1->leftRunning() || announcer_.leftRunning();
}

void TForm1::ImgBtn4Click()
{
    close();
}

void TForm1::Label4Click()
{
    // Whether a mail program answers is the desktop's affair.
    QDesktopServices::openUrl(MailLinkUrl(QString::fromLatin1(ApplicationAddress)));
}

void TForm1::Memo1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ImgBtn2Click();
}

void TForm1::NKImageForm1MouseDown(QMouseEvent* event)
{
    Move1->mouseDown(event->button(), event->globalPosition());
}

void TForm1::NKImageForm1MouseMove(QMouseEvent* event)
{
    Move1->mouseMove(event->globalPosition());
}

void TForm1::NKImageForm1MouseUp(QMouseEvent* event)
{
    Move1->mouseUp(event->button(), event->globalPosition());
}

bool TForm1::focusNextPrevChild(bool next)
{
    // The fields first, then the link and the buttons, in one explicit
    // order: Qt's own chain also holds the fields' inner parts, and the
    // buttons were made (for their stacking) before the fields.
    const QList<QWidget*> order = {Memo1, Memo2, Label4, ImgBtn1, ImgBtn2, ImgBtn3, ImgBtn4};
    const qsizetype count = order.size();
    // A field's focus is its editor's; current == count: nothing of ours has it.
    const auto holdsFocus = [focus = focusWidget()](QWidget* control) {
        return focus != nullptr && (control == focus || control->focusProxy() == focus);
    };
    const qsizetype current = std::find_if(order.begin(), order.end(), holdsFocus) - order.begin();
    qsizetype at = current == count ? (next ? -1 : count) : current;
    for (qsizetype step = 0; step < count; ++step) {
        at = (at + (next ? 1 : -1) + count) % count;
        QWidget* candidate = order[at];
        const bool takesTab = candidate->focusPolicy() & Qt::TabFocus;
        if (takesTab && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TForm1::parkFocus(QWidget* leaving)
{
    // Hidden with the focus, a control would hand it to the next one in the
    // chain: the button taking its place, pressed again by a second key
    // press. The window keeps it instead, and Tab starts from the top.
    if (leaving->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void TForm1::setPrompt(const QString& text)
{
    Label1->setText(text);
    Label1->adjustSize();
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        if (const QScreen* screen = FirstScreen())
            move(FirstWindowPosition(screen->geometry(), size(), ImgBtn4->geometry()));
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}
