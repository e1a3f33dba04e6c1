#pragma once

#include <QWidget>

#include <functional>

#include "form_seams.h"
#include "questionnaire.h"
#include "replace_file.h"
#include "save_announcer.h"
#include "scratch_tune.h"

class QLabel;
class TClickLabel;
class TImgBtn;
class TMemo;
class TMidasPlay;
class TMove;
class TNKImageForm;

// The program's one window: the skin, the questionnaire's controls and the
// handlers that drive them.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr, FormSeams seams = {});
    ~TForm1() override;

    // Controls, stacked from bottom to top in this order. Owned by the window.
    TNKImageForm* NKImageForm1 = nullptr;
    QLabel* Label1 = nullptr;
    TImgBtn* ImgBtn1 = nullptr;
    TImgBtn* ImgBtn2 = nullptr;
    TImgBtn* ImgBtn3 = nullptr;
    TImgBtn* ImgBtn4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TClickLabel* Label4 = nullptr;
    // Which folder finish writes into, under the mail address.
    QLabel* FolderLabel = nullptr;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    TMove* Move1 = nullptr;
    TMidasPlay* MidasPlay1 = nullptr;

    // The scratch copy of the tune that plays, while the window is open.
    QString TunePath;

    Questionnaire questionnaire;
    int QuestionIndex() const { return questionnaire.QuestionIndex; }
    const AnswerList& Answers() const { return questionnaire.Answers; }

    void FormCreate();
    void FormClose();
    void ImgBtn1Click();
    void ImgBtn2Click();
    void ImgBtn3Click();
    void ImgBtn4Click();
    void Label4Click();
    void Memo1KeyDown(int key);
    void WriteAppFile();
    // True when a thread of the window is still held by the outside world
    // (the sound system, the session bus): the process should then end
    // without running the libraries' exit handlers under it.
    bool leftRunning() const;
    void NKImageForm1MouseDown(QMouseEvent* event);
    void NKImageForm1MouseMove(QMouseEvent* event);
    void NKImageForm1MouseUp(QMouseEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void connectHandlers();
    // Fonts, colours and pictures of the controls: after the first drawing.
    void dressControls();
    void setPrompt(const QString& text);
    void parkFocus(QWidget* leaving);
    // Runs a handler; a failure that leaves it is shown in the error box
    // here, before it could unwind through Qt's signal delivery.
    void runHandler(const std::function<void()>& handler);

    FormSeams seams_;
    ScratchTune scratchTune_; // holds TunePath's file and its lock
    SaveAnnouncer announcer_;
    WrittenFile writtenFile_; // the file finish wrote, for the notice to check

    bool shownOnce_ = false;
    bool dressed_ = false;
    bool closed_ = false;
};
