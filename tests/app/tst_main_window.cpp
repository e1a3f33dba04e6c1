#include <QtTest>

#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QStyleHints>

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "TApplication.h"
#include "TClickLabel.h"
#include "TImgBtn.h"
#include "TMemo.h"
#include "TMidasPlay.h"
#include "TMove.h"
#include "TNKImageForm.h"
#include "app_file_format.h"
#include "application_address.h"
#include "done_folder.h"
#include "error_box.h"
#include "jpeg_picture.h"
#include "main.h"
#include "memo_lines.h"
#include "skin_pictures.h"
#include "skin_shape.h"
#include "tune_resource.h"

#include <sys/stat.h>

namespace {

struct ShownError {
    QString caption;
    QString text;
};
QList<ShownError> shownErrors;
QStringList playerMessages;
QList<QByteArray> savedFiles; // what finish announced
// Where the window under test writes velmoran.app: a fresh directory per test.
QString appDirectory;

QString AppFile()
{
    return appDirectory + QStringLiteral("/velmoran.app");
}

// The window's seams for a test: the file goes to the test's directory, the
// tune is the one asked for, the player's messages are noted, and the
// player stays silent unless the test wants its sound.
FormSeams Seams(int tune = 6, bool sound = false)
{
    FormSeams seams;
    seams.fileDirectory = appDirectory;
    seams.random = [tune](int, int) { return tune; };
    seams.playerMessages = [](const QString& text) { playerMessages << text; };
    seams.silent = !sound;
    seams.savedFile = [](const QByteArray& path) { savedFiles << path; };
    return seams;
}

// Receives what the mail link hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

void Answer(TForm1& form, const QString& text)
{
    form.Memo1->editor().setPlainText(text);
    QTest::keyClick(&form.Memo1->editor(), Qt::Key_Return);
}

// Begins and answers the first `count` one-line questions.
void AnswerQuestions(TForm1& form, int count)
{
    form.ImgBtn1Click();
    for (int k = 1; k <= count; ++k)
        Answer(form, QStringLiteral("answer %1").arg(k));
}

QStringList VisibleControls(const TForm1& form)
{
    QStringList visible;
    const QList<QPair<QString, const QWidget*>> controls = {
        {"Label1", form.Label1},   {"ImgBtn1", form.ImgBtn1},         {"ImgBtn2", form.ImgBtn2},
        {"ImgBtn3", form.ImgBtn3}, {"ImgBtn4", form.ImgBtn4},         {"Label2", form.Label2},
        {"Label3", form.Label3},   {"Label4", form.Label4},           {"Memo1", form.Memo1},
        {"Memo2", form.Memo2},     {"FolderLabel", form.FolderLabel},
    };
    for (const auto& [name, control] : controls)
        if (control->isVisible())
            visible << name;
    return visible;
}

// Who has the focus, as a screen reader names it.
QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    QAccessibleInterface* item = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
    return item ? item->text(QAccessible::Name) : QStringLiteral("(nothing)");
}

// Where a key goes: the control with the focus, or else the window.
QWidget* Focused(TForm1& form)
{
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : &form;
}

// What a screen reader finds on the window: role and name of every shown
// control that has a name, in the window's order.
// The done page's folder line for DIRECTORY, as a label of the window's
// font shows it (donePageNamesTheFolder checks what it says).
QString FolderLineFor(const QString& directory)
{
    TForm1 form(nullptr, Seams());
    form.ImgBtn1Click(); // dressed in its font
    return DoneFolderLine(directory, form.FolderLabel->fontMetrics(),
                          form.ImgBtn3->x() - form.FolderLabel->x() - 4);
}

QStringList ScreenReaderView(TForm1& form)
{
    const QHash<QAccessible::Role, QString> roles = {{QAccessible::StaticText, "label"},
                                                     {QAccessible::Button, "button"},
                                                     {QAccessible::EditableText, "field"},
                                                     {QAccessible::Link, "link"}};
    QStringList view;
    // A control without a name is passed through to what it holds.
    const std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QAccessibleInterface* child = item->child(i);
            const QString name = child->text(QAccessible::Name);
            if (child->state().invisible)
                continue;
            if (name.isEmpty())
                visit(child);
            else
                view << roles.value(child->role(), QString::number(child->role())) + ": " + name;
        }
    };
    visit(QAccessible::queryAccessibleInterface(&form));
    return view;
}

// An object whose every event handler fails with `failure`.
template <typename Failure> class FailingObject : public QObject {
public:
    explicit FailingObject(Failure failure) : failure_(failure) {}
    bool event(QEvent*) override { throw failure_; }

private:
    Failure failure_;
};

// Sets the locale variables for one scope (null: unset).
class ScopedLocale {
public:
    ScopedLocale(const char* all, const char* messages, const char* lang)
    {
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", all}, std::pair{"LC_MESSAGES", messages},
              std::pair{"LANG", lang}}) {
            saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value != nullptr)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedLocale()
    {
        for (const Saved& variable : saved_)
            if (variable.set)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved_;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowSettings();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void windowIsShapedBySkin();
    void stages_data();
    void stages();
    void emptyAnswerBlocksNextAndEnter();
    void answersAreKeptAsTyped_data();
    void answersAreKeptAsTyped();
    void beginLeavesFocusAlone();
    void freeTextTakesFocusAndKeepsItsLines();
    void mailLinkOpensMessage();
    void mailLinkShowsWholeOnTheDonePage();
    void donePageNamesTheFolder_data();
    void donePageNamesTheFolder();
    void failureInHandlerIsShownAndProgramGoesOn_data();
    void failureInHandlerIsShownAndProgramGoesOn();
    void errorBoxAddsOneFullStop_data();
    void errorBoxAddsOneFullStop();
    void failureWithoutTextFollowsTheMessagesLocale_data();
    void failureWithoutTextFollowsTheMessagesLocale();
    void leftDragMovesWindowRightDragDoesNot();
    void imageButtonLooksAndClickRule();
    void buttonPicturesAreTheirOwnFiles();
    void freeTextLines_data();
    void freeTextLines();
    void finishWritesFileAndCloses();
    void finishFailureKeepsDoneStageUntilRetry();
    void scratchTuneLivesWhileTheWindowIsOpen_data();
    void scratchTuneLivesWhileTheWindowIsOpen();
    void withoutTemporaryDirectoryTheQuestionnaireStillWorks();
    void hugePasteIsCutToTheFieldsLimit_data();
    void hugePasteIsCutToTheFieldsLimit();
    void controlCharactersNeverReachTheFile();
    void pasteShowsWhatIsStored_data();
    void pasteShowsWhatIsStored();
    void doubleClickOnNextDoesNotPressFinish();
    void keyboardAndScreenReaderPerStage_data();
    void keyboardAndScreenReaderPerStage();
    void keysAloneFinishTheQuestionnaire();
    void arrowKeysLeaveTheFocusOnItsButton_data();
    void arrowKeysLeaveTheFocusOnItsButton();
    void beginBeforeTheDeferredWorkStillBegins();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestMainWindow::init()
{
    shownErrors.clear();
    dir_ = std::make_unique<QTemporaryDir>();
    playerMessages.clear();
    savedFiles.clear();
    appDirectory = dir_->path();
}

void TestMainWindow::cleanup()
{
    QCOMPARE(playerMessages, QStringList());
}

void TestMainWindow::windowSettings()
{
    TForm1 form(nullptr, Seams());
    QCOMPARE(form.windowTitle(), QStringLiteral("application generator"));
    QCOMPARE(qApp->applicationDisplayName(), QStringLiteral("[ vsr vozoro ]"));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.size(), QSize(425, 170));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(128, 128, 128));
    QCOMPARE(form.QuestionIndex(), 1);
    form.show();
    const QRect screen = form.screen()->geometry();
    QCOMPARE(form.geometry().center(), screen.center());
}

void TestMainWindow::controlsSitWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("skin") << "NKImageForm1" << QRect(0, 0, 425, 170);
    QTest::newRow("begin") << "ImgBtn1" << QRect(254, 114, 84, 33);
    QTest::newRow("next") << "ImgBtn2" << QRect(254, 114, 84, 33);
    QTest::newRow("finish") << "ImgBtn3" << QRect(254, 114, 84, 33);
    QTest::newRow("close") << "ImgBtn4" << QRect(383, 25, 16, 15);
    QTest::newRow("one-line field") << "Memo1" << QRect(64, 80, 265, 14);
    QTest::newRow("free-text box") << "Memo2" << QRect(64, 80, 265, 28);
}

void TestMainWindow::controlsSitWhereTheyBelong()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TForm1 form(nullptr, Seams());
    form.show(); // fonts and pictures come once the window has been drawn
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.Label1->font().bold());
    const QHash<QString, QWidget*> controls = {{"NKImageForm1", form.NKImageForm1},
                                               {"ImgBtn1", form.ImgBtn1},
                                               {"ImgBtn2", form.ImgBtn2},
                                               {"ImgBtn3", form.ImgBtn3},
                                               {"ImgBtn4", form.ImgBtn4},
                                               {"Memo1", form.Memo1},
                                               {"Memo2", form.Memo2}};
    QCOMPARE(controls[name]->geometry(), geometry);
    // Labels: place, font, colour; the skin lies under everything else.
    QCOMPARE(form.Label1->pos(), QPoint(72, 58));
    QCOMPARE(form.Label4->pos(), QPoint(160, 90));
    QCOMPARE(form.Label1->font().pixelSize(), 11);
    QVERIFY(form.Label1->font().bold());
    QCOMPARE(QFontInfo(form.Label1->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(form.Label4->font().underline());
    QCOMPARE(form.Label4->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    QCOMPARE(form.Label4->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(form.children().indexOf(form.NKImageForm1), 0);
    QCOMPARE(form.ImgBtn4->accessibleName(), QStringLiteral("close"));
}

void TestMainWindow::windowIsShapedBySkin()
{
    TForm1 form(nullptr, Seams());
    const QImage skin = form.NKImageForm1->picture();
    const QRegion mask = form.mask();
    QVERIFY(!mask.isEmpty());
    QCOMPARE(mask, ShapeOfPicture(skin, QColor(128, 128, 128), 0));
    int kept = 0;
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x) {
            const bool grey = (skin.pixel(x, y) & 0xFFFFFF) == 0x808080;
            QCOMPARE(mask.contains(QPoint(x, y)), !grey);
            kept += grey ? 0 : 1;
        }
    QVERIFY(kept > 425 * 170 / 2);
    QVERIFY(!mask.contains(QPoint(0, 0))); // the panel's rounded corner is cut out
}

void TestMainWindow::stages_data()
{
    QTest::addColumn<int>("answers"); // -1: not begun
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("welcome") << -1 << 1 << "what is your nickname?"
                             << QStringList{"ImgBtn1", "ImgBtn4"};
    const QStringList oneLine = {"Label1", "ImgBtn2", "ImgBtn4", "Memo1"};
    QTest::newRow("question 1") << 0 << 1 << "what is your nickname?" << oneLine;
    QTest::newRow("question 2") << 1 << 2 << "in which country do you live ?" << oneLine;
    QTest::newRow("question 6") << 5 << 6 << "you wanna apply as.." << oneLine;
    QTest::newRow("question 10") << 9 << 10 << "you are best at ?" << oneLine;
    QTest::newRow("free text") << 10 << 11 << "please add something (more than 2 lines plz)"
                               << QStringList{"Label1", "ImgBtn2", "ImgBtn4", "Memo2"};
    QTest::newRow("done") << 11 << 12 << "Done. Click finish to complete the signup process."
                          << QStringList{"Label1", "ImgBtn3", "ImgBtn4",    "Label2",
                                         "Label3", "Label4",  "FolderLabel"};
}

void TestMainWindow::stages()
{
    QFETCH(int, answers);
    QFETCH(int, index);
    QFETCH(QString, prompt);
    QFETCH(QStringList, visible);
    TForm1 form(nullptr, Seams());
    form.show();
    if (answers >= 0) {
        AnswerQuestions(form, std::min(answers, 10));
        if (answers == 11)
            form.ImgBtn2Click(); // next on the free-text page, box left empty
    }
    QCOMPARE(form.QuestionIndex(), index);
    QCOMPARE(form.Label1->text(), prompt);
    QCOMPARE(VisibleControls(form), visible);
    if (answers >= 10) {
        // The hidden one-line field keeps the tenth answer.
        QCOMPARE(form.Memo1->text(), QStringLiteral("answer 10"));
        QCOMPARE(form.Answers()[10], QStringLiteral("answer 10"));
    }
    // The close button works on every stage and writes nothing.
    QTest::mouseClick(form.ImgBtn4, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!QFile::exists(AppFile()));
}

void TestMainWindow::emptyAnswerBlocksNextAndEnter()
{
    TForm1 form(nullptr, Seams());
    form.show();
    form.ImgBtn1Click();
    QTest::mouseClick(form.ImgBtn2, Qt::LeftButton);
    QTest::keyClick(&form.Memo1->editor(), Qt::Key_Return);
    QCOMPARE(form.QuestionIndex(), 1);
    QCOMPARE(form.Label1->text(), QStringLiteral("what is your nickname?"));
    QCOMPARE(form.Memo1->text(), QString()); // Enter added no line
    QTest::keyClicks(&form.Memo1->editor(), QStringLiteral("nick"));
    QTest::mouseClick(form.ImgBtn2, Qt::LeftButton);
    QCOMPARE(form.QuestionIndex(), 2);
    QCOMPARE(form.Answers()[1], QStringLiteral("nick"));
    QCOMPARE(form.Memo1->text(), QString());
}

void TestMainWindow::answersAreKeptAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("stored");
    QTest::newRow("spaces only") << "   " << false << "   ";
    QTest::newRow("leading and trailing spaces") << "  nick  " << false << "  nick  ";
    const QString longAnswer = QStringLiteral(
        "a.very.long.address.that.does.not.fit.the.field@some-long-domain-name.example");
    QTest::newRow("longer than the field") << longAnswer << false << longAnswer;
    QTest::newRow("pasted lines") << "first line\nsecond line\n" << true << "first line";
}

void TestMainWindow::answersAreKeptAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(QString, stored);
    TForm1 form(nullptr, Seams());
    form.show();
    form.ImgBtn1Click();
    if (paste)
        form.Memo1->editor().insertPlainText(typed);
    else
        QTest::keyClicks(&form.Memo1->editor(), typed);
    QTest::keyClick(&form.Memo1->editor(), Qt::Key_Return);
    QCOMPARE(form.QuestionIndex(), 2);
    QCOMPARE(form.Answers()[1], stored);
    QCOMPARE(form.Memo1->text(), QString());
}

void TestMainWindow::beginLeavesFocusAlone()
{
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ImgBtn1Click();
    QVERIFY(!form.Memo1->hasFocus());
    QTest::keyClick(&form, Qt::Key_Tab); // the field is first in the tab order
    QVERIFY(form.Memo1->hasFocus());
}

void TestMainWindow::freeTextTakesFocusAndKeepsItsLines()
{
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    AnswerQuestions(form, 10);
    QVERIFY(form.Memo2->hasFocus());
    QTest::keyClicks(&form.Memo2->editor(), QStringLiteral("abc"));
    QTest::keyClick(&form.Memo2->editor(), Qt::Key_Return);
    QTest::keyClicks(&form.Memo2->editor(), QStringLiteral("def"));
    QCOMPARE(form.QuestionIndex(), 11); // Enter here never means next
    QCOMPARE(form.Memo2->text(), QStringLiteral("abc\ndef"));
    QTest::mouseClick(form.ImgBtn2, Qt::LeftButton);
    QCOMPARE(form.QuestionIndex(), 12);
}

// Whatever the desktop offers after finish, the done page says which folder
// the file goes into: the home as "~" on a whole name only, a long folder
// shortened in its middle to end before the finish button, every character
// that would not show as itself as "?".
void TestMainWindow::donePageNamesTheFolder_data()
{
    QTest::addColumn<QString>("folder"); // under the test's directory, made; "" itself
    QTest::addColumn<QString>("home");   // likewise
    QTest::addColumn<bool>("asCurrent"); // the program's own way: "." in that folder
    QTest::addColumn<QString>("shown");  // what the line says, as a pattern
    const QString longName(60, u'x');
    QTest::newRow("under the home") << "apply"
                                    << "" << false << "^Folder: ~/apply$";
    QTest::newRow("the home itself") << ""
                                     << "" << false << "^Folder: ~$";
    QTest::newRow("started in the folder") << "forms"
                                           << "" << true << "^Folder: ~/forms$";
    QTest::newRow("a name that only begins like the home") << "ann2"
                                                           << "ann" << false << "^Folder: /.*ann2$";
    QTest::newRow("a newline and an ESC in the name") << "a\nb\x1b"
                                                      << "" << false << "^Folder: ~/a\\?b\\?$";
    QTest::newRow("a long folder shortened in its middle")
        << "long/" + longName << "" << false << "^Folder: ~/.*\u2026.*xxx$";
}

void TestMainWindow::donePageNamesTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, home);
    QFETCH(bool, asCurrent);
    QFETCH(QString, shown);
    const QString directory = folder.isEmpty() ? appDirectory : appDirectory + u'/' + folder;
    const QString homeDirectory = home.isEmpty() ? appDirectory : appDirectory + u'/' + home;
    QVERIFY(QDir().mkpath(directory));
    QVERIFY(QDir().mkpath(homeDirectory));
    const QByteArray earlierHome = qgetenv("HOME");
    const QString earlierCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(homeDirectory));
    if (asCurrent)
        QVERIFY(QDir::setCurrent(directory));
    FormSeams seams = Seams();
    seams.fileDirectory = asCurrent ? QStringLiteral(".") : directory;
    TForm1 form(nullptr, seams);
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click(); // the done page
    const QString text = form.FolderLabel->text();
    const QRect line = form.FolderLabel->geometry();
    qputenv("HOME", earlierHome);
    QDir::setCurrent(earlierCurrent);
    QVERIFY(form.FolderLabel->isVisible());
    QVERIFY2(QRegularExpression(shown).match(text).hasMatch(), qPrintable(text));
    // On one line, below the mail address, ending before the finish button.
    QVERIFY2(line.right() < form.ImgBtn3->x(), qPrintable(QString::number(line.right())));
    QVERIFY(line.top() >= form.Label4->geometry().bottom());
    QVERIFY(line.height() < 2 * form.FolderLabel->fontMetrics().height());
}

// Configuring refuses an address too wide for the done page, measured with
// a table of the link font's advances: each entry against the font itself,
// and the built address against the frame.
void TestMainWindow::mailLinkShowsWholeOnTheDonePage()
{
    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click();
    const QFontMetricsF metrics(form.Label4->font());
    const QString characters = QStringLiteral(LINK_CHARACTERS);
    const QList<int> advances = LINK_ADVANCES;
    QCOMPARE(advances.size(), characters.size());
    for (qsizetype i = 0; i < characters.size(); ++i)
        QVERIFY2(qRound(metrics.horizontalAdvance(characters[i]) * 64) == advances[i],
                 qPrintable(QStringLiteral("'%1': the font gives %2/64 px, the table %3/64")
                                .arg(characters[i])
                                .arg(qRound(metrics.horizontalAdvance(characters[i]) * 64))
                                .arg(advances[i])));
    QVERIFY(form.Label4->isVisible());
    QCOMPARE_LE(form.Label4->x() + form.Label4->width(), 160 + LINK_ROOM_PX);
}

void TestMainWindow::mailLinkOpensMessage()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click();
    QTest::mouseClick(form.Label4, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // The address the build was configured with, not the label's own text:
    // a wrong address in both would pass that.
    QCOMPARE(form.Label4->text(), QStringLiteral(CONFIGURED_ADDRESS));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls[0].toEncoded(),
             QByteArray("mailto:" CONFIGURED_ADDRESS "?subject=VSR%20Application"));
}

void TestMainWindow::failureInHandlerIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<QString>("provoke");
    QTest::addColumn<QString>("text");
    QTest::newRow("no such directory")
        << "missing"
        << "Datei velmoran.app kann nicht erstellt werden: Der Ordner existiert nicht mehr.";
    QTest::newRow("working directory removed")
        << "removed"
        << "Datei velmoran.app kann nicht erstellt werden: Der Ordner existiert nicht mehr.";
    QTest::newRow("a directory in the way") << "in the way"
                                            << "Datei velmoran.app kann nicht erstellt werden.";
}

// A failure that leaves a handler (finish, here) is shown in the error box,
// captioned with the application title, with one full stop added; the
// window stays on its page and still answers.
void TestMainWindow::failureInHandlerIsShownAndProgramGoesOn()
{
    QFETCH(QString, provoke);
    QFETCH(QString, text);
    FormSeams seams = Seams();
    const QString home = QDir::currentPath();
    if (provoke == "missing") {
        seams.fileDirectory = appDirectory + QStringLiteral("/not-there");
    } else if (provoke == "removed") {
        const QString gone = appDirectory + QStringLiteral("/gone");
        QVERIFY(QDir(appDirectory).mkdir(QStringLiteral("gone")));
        QVERIFY(QDir::setCurrent(gone));
        seams.fileDirectory = QStringLiteral(".");
        QVERIFY(QDir(gone).removeRecursively());
    } else if (provoke == "in the way")
        QVERIFY(QDir(appDirectory).mkdir(QStringLiteral("velmoran.app")));
    TForm1 form(nullptr, seams);
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click();
    QTest::keyClick(form.ImgBtn3,
                    Qt::Key_Space); // a full disk: finishFailureKeepsDoneStageUntilRetry
    QCOMPARE(shownErrors.size(), 1);
    QCOMPARE(shownErrors[0].caption, QStringLiteral("[ vsr vozoro ]"));
    QVERIFY(QDir::setCurrent(home));
    QCOMPARE(shownErrors[0].text, text);
    QVERIFY(savedFiles.isEmpty()); // nothing announced
    QVERIFY(form.isVisible());
    QCOMPARE(form.QuestionIndex(), 12);
    QTest::mouseClick(form.ImgBtn4, Qt::LeftButton); // still answers
    QVERIFY(!form.isVisible());
}

void TestMainWindow::errorBoxAddsOneFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("without a stop") << "Etwas ging schief"
                                    << "Etwas ging schief.";
    QTest::newRow("with a stop") << "Schon mit Punkt."
                                 << "Schon mit Punkt.";
}

void TestMainWindow::errorBoxAddsOneFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
}

void TestMainWindow::failureWithoutTextFollowsTheMessagesLocale_data()
{
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("text");
    QTest::newRow("German LANG") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8")
                                 << "Unbekannter Fehler.";
    QTest::newRow("English LANG") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8")
                                  << "Unknown error.";
    QTest::newRow("LC_MESSAGES before LANG")
        << QByteArray() << QByteArray("C") << QByteArray("de_DE.UTF-8") << "Unknown error.";
    QTest::newRow("LC_ALL before both") << QByteArray("de_AT.UTF-8") << QByteArray("C")
                                        << QByteArray("en_US.UTF-8") << "Unbekannter Fehler.";
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray()
                                 << "Unknown error.";
}

// A failure that is no std::exception has no text of its own: the box says
// so in the messages locale, whether it left an event handler (through the
// application) or one of the window's handlers (caught there).
void TestMainWindow::failureWithoutTextFollowsTheMessagesLocale()
{
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, messages);
    QFETCH(QByteArray, lang);
    QFETCH(QString, text);
    const auto orNull = [](const QByteArray& value) {
        return value.isEmpty() ? nullptr : value.constData();
    };
    const ScopedLocale locale(orNull(all), orNull(messages), orNull(lang));
    FailingObject failing(42);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&failing, &event);
    try {
        throw 42;
    } catch (...) {
        ShowCurrentFailure();
    }
    QCOMPARE(shownErrors.size(), 2);
    for (const ShownError& shown : shownErrors) {
        QCOMPARE(shown.caption, QStringLiteral("[ vsr vozoro ]"));
        QCOMPARE(shown.text, text);
    }
    // A failure with a text of its own shows that text, under any locale.
    FailingObject withText(std::runtime_error("Etwas ging schief"));
    QCoreApplication::sendEvent(&withText, &event);
    QCOMPARE(shownErrors.size(), 3);
    QCOMPARE(shownErrors[2].text, QStringLiteral("Etwas ging schief."));
}

void TestMainWindow::leftDragMovesWindowRightDragDoesNot()
{
    TForm1 form(nullptr, Seams());
    form.show();
    form.Move1->setSystemMoveAllowed(false);
    const QPoint start = form.pos();
    QWidget* skin = form.NKImageForm1;
    // The pointer moves on the screen; each event is seen where the window is then.
    const auto at = [skin](QPoint global) { return skin->mapFromGlobal(global); };
    const QPoint grip = skin->mapToGlobal(QPoint(30, 100)); // bare skin

    QTest::mousePress(skin, Qt::RightButton, {}, at(grip));
    QTest::mouseMove(skin, at(grip + QPoint(40, 30)));
    QTest::mouseRelease(skin, Qt::RightButton, {}, at(grip + QPoint(40, 30)));
    QCOMPARE(form.pos(), start);

    const QPoint offScreen(-(start.x() + 100), 40); // no limits at the screen's edge
    QTest::mousePress(skin, Qt::LeftButton, {}, at(grip));
    QTest::mouseMove(skin, at(grip + QPoint(25, -10)));
    QCOMPARE(form.pos(), start + QPoint(25, -10));
    QTest::mouseMove(skin, at(grip + offScreen));
    QTest::mouseRelease(skin, Qt::LeftButton, {}, at(grip + offScreen));
    QCOMPARE(form.pos(), start + offScreen);
    QVERIFY(!form.Move1->dragging());

    // Presses on controls do not drag.
    const QPoint before = form.pos();
    form.ImgBtn1Click();
    QTest::mousePress(&form.Memo1->editor(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&form.Memo1->editor(), QPoint(50, 5));
    QTest::mouseRelease(&form.Memo1->editor(), Qt::LeftButton, {}, QPoint(50, 5));
    QCOMPARE(form.pos(), before);
}

void TestMainWindow::imageButtonLooksAndClickRule()
{
    TForm1 form(nullptr, Seams());
    form.show();
    TImgBtn* button = form.ImgBtn1;
    QSignalSpy clicks(button, &TImgBtn::clicked);
    QCOMPARE(button->look(), TImgBtn::Look::Normal);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(button->look(), TImgBtn::Look::Pressed);
    // Released away from the button: no click.
    QTest::mouseMove(button, QPoint(200, 10));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(clicks.size(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.size(), 1);
}

// Every word and look is the picture made for it into resources/buttons, and
// each of the window's buttons shows its own word's.
void TestMainWindow::buttonPicturesAreTheirOwnFiles()
{
    const auto made = [](const QString& word, const QString& look) {
        return DecodeJpeg(
                   ReadFile(QStringLiteral(RESOURCES_DIR "/buttons/%1_%2.jpg").arg(word, look)))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QList<QPair<ButtonLook, QString>> looks = {{ButtonLook::Normal, "normal"},
                                                     {ButtonLook::Hover, "hover"},
                                                     {ButtonLook::Pressed, "pressed"}};
    for (const QString word : {"begin", "next", "finish", "close"})
        for (const auto& [look, name] : looks)
            QVERIFY2(LoadButtonPicture(word, look).convertToFormat(QImage::Format_RGB32) ==
                         made(word, name),
                     qPrintable(word + ' ' + name));

    TForm1 form(nullptr, Seams());
    form.show();
    form.ImgBtn1Click(); // dressed, and no button keeps the focus (and its mark)
    const QList<QPair<TImgBtn*, QString>> buttons = {{form.ImgBtn1, "begin"},
                                                     {form.ImgBtn2, "next"},
                                                     {form.ImgBtn3, "finish"},
                                                     {form.ImgBtn4, "close"}};
    for (const auto& [button, word] : buttons)
        QVERIFY2(button->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                     made(word, QStringLiteral("normal")),
                 qPrintable(word));
}

// Free text as the box shows it becomes the file's lines 70 onwards.
void TestMainWindow::freeTextLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "abc" << QStringList{"abc"};
    QTest::newRow("final break") << "abc\n" << QStringList{"abc"};
    QTest::newRow("two lines") << "abc\ndef" << QStringList{"abc", "def"};
    QTest::newRow("empty line between") << "abc\n\ndef" << QStringList{"abc", "", "def"};
    QTest::newRow("soft break (Shift+Return)")
        << QString::fromUtf16(u"abc\u2028def") << QStringList{"abc", "def"};
    QTest::newRow("wrapped paragraph")
        << "I have been making music in trackers for years and would love to join a group "
           "that releases intros and demos at parties all over Europe."
        << QStringList{}; // checked against the box's width below
}

void TestMainWindow::freeTextLines()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, 10);
    form.Memo2->editor().setPlainText(typed);
    const QStringList shown = DisplayedLines(form.Memo2->editor());
    if (QByteArray(QTest::currentDataTag()) == "wrapped paragraph") {
        // Wrapped at the box's width: every word kept, in order, each line fitting.
        QVERIFY(shown.size() >= 3);
        QCOMPARE(shown.join(QString()), typed);
        const QFontMetrics metrics(form.Memo2->font());
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= 265, qPrintable(line));
    } else {
        QCOMPARE(shown, lines);
    }

    form.ImgBtn2Click();
    form.ImgBtn3Click();
    const QByteArray file = ReadFile(AppFile());
    const QList<QByteArray> fileLines = file.split('\n');
    const int n = int(shown.size());
    QCOMPARE(fileLines.size() - 1, 81 + n);
    QCOMPARE(fileLines.at(69 - 1), QByteArray("    You wanna add something ?\r"));
    for (int i = 0; i < n; ++i)
        QCOMPARE(fileLines.at(70 - 1 + i),
                 (i == 0 ? QByteArray("     - ") : QByteArray("       ")) + shown[i].toLatin1() +
                     "\r");
    QCOMPARE(fileLines.at(70 - 1 + n), QByteArray(78, ' ') + "\r");
}

void TestMainWindow::finishWritesFileAndCloses()
{
    QFile earlier(AppFile());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier application");
    earlier.close();

    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click();
    QTest::mouseClick(form.ImgBtn3, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(shownErrors.isEmpty());
    const QByteArray file = ReadFile(AppFile());
    QVERIFY(file.contains("     - answer 1\r\n"));
    QVERIFY(file.contains("     - answer 10\r\n"));
    QCOMPARE(file.count("\r\n"), 81);
    QCOMPARE(QDir(appDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{"velmoran.app"});
    // Announced once, with its full path.
    QCOMPARE(savedFiles,
             QList<QByteArray>{QFile::encodeName(QFileInfo(AppFile()).canonicalFilePath())});
}

void TestMainWindow::finishFailureKeepsDoneStageUntilRetry()
{
    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, 10);
    form.ImgBtn2Click();

    // A full disk, had by a file-size limit that even root obeys.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit tiny{100, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tiny);
    QTest::mouseClick(form.ImgBtn3, Qt::LeftButton);
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(shownErrors.size(), 1);
    QCOMPARE(shownErrors[0].caption, QStringLiteral("[ vsr vozoro ]"));
    QCOMPARE(shownErrors[0].text, QStringLiteral("E/A-Fehler 27."));
    QVERIFY(form.isVisible());
    QCOMPARE(VisibleControls(form),
             (QStringList{"ImgBtn3", "ImgBtn4", "Label2", "Label3", "Label4", "FolderLabel"}));
    QVERIFY(QDir(appDirectory).entryList(QDir::Files | QDir::Hidden).isEmpty());

    QTest::mouseClick(form.ImgBtn3, Qt::LeftButton);
    QCOMPARE(shownErrors.size(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadFile(AppFile()).count("\r\n"), 81);
}

void TestMainWindow::scratchTuneLivesWhileTheWindowIsOpen_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("close button on the welcome stage") << "close";
    QTest::newRow("finish") << "finish";
    QTest::newRow("window destroyed") << "destroy";
}

void TestMainWindow::scratchTuneLivesWhileTheWindowIsOpen()
{
    QFETCH(QString, closedBy);
    QTemporaryDir temporary;
    // What a run killed an hour ago left: cleared once the window is drawn.
    const QString stale = temporary.filePath(QStringLiteral("velmoran-Ab3dE9.xm"));
    QFile staleFile(stale);
    QVERIFY(staleFile.open(QIODevice::WriteOnly));
    QVERIFY(staleFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    staleFile.close();
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    auto form = std::make_unique<TForm1>(nullptr, Seams(9, true));
    qunsetenv("TMPDIR");
    form->show();
    QTRY_VERIFY(!QFile::exists(stale));
    const QString tunePath = form->TunePath;
    QCOMPARE(QFileInfo(tunePath).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    QVERIFY(tunePath.endsWith(QStringLiteral(".xm")));
    QFile tune(tunePath);
    QVERIFY(tune.open(QIODevice::ReadOnly));
    const QByteArray bytes = tune.readAll();
    QCOMPARE(bytes, EmbeddedTune(QStringLiteral("SONG9"))); // the draw the test made
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(tunePath).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    form->MidasPlay1->waitForStart();
    QVERIFY(form->MidasPlay1->playing());

    if (closedBy == "close") {
        QTest::mouseClick(form->ImgBtn4, Qt::LeftButton);
    } else if (closedBy == "finish") {
        AnswerQuestions(*form, 10);
        form->ImgBtn2Click();
        QTest::mouseClick(form->ImgBtn3, Qt::LeftButton);
    } else {
        form.reset();
    }
    QVERIFY(!QFile::exists(tunePath));
    QVERIFY(QDir(temporary.path()).isEmpty());
    if (form)
        QVERIFY(!form->MidasPlay1->playing());
}

void TestMainWindow::withoutTemporaryDirectoryTheQuestionnaireStillWorks()
{
    qputenv("TMPDIR", "/nonexistent-velmoran-tmp");
    TForm1 form(nullptr, Seams());
    qunsetenv("TMPDIR");
    form.show();
    QCOMPARE(form.TunePath, QString());
    QVERIFY(!form.MidasPlay1->playing());
    QCoreApplication::processEvents();
    QVERIFY(shownErrors.isEmpty());
    AnswerQuestions(form, 3);
    QCOMPARE(form.QuestionIndex(), 4);
    QCOMPARE(form.Answers()[3], QStringLiteral("answer 3"));
}

void TestMainWindow::hugePasteIsCutToTheFieldsLimit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString noSpaces(10'000'000, u'x');
    QTest::newRow("10 MB without spaces into the answer field")
        << "Memo1" << noSpaces << noSpaces.left(TMemo::MaxLength);
    QTest::newRow("10 MB without spaces into the free text")
        << "Memo2" << noSpaces << noSpaces.left(TMemo::MaxLength);
    QString lines;
    for (int i = 0; lines.size() < 10'000'000; ++i)
        lines += QStringLiteral("line %1 of a long paste\n").arg(i);
    QTest::newRow("10 MB of lines into the free text")
        << "Memo2" << lines << lines.left(TMemo::MaxLength);
    // The limit falls between the two halves of a character beyond the
    // Basic Multilingual Plane: the character stays out whole.
    const QString beforeNote(TMemo::MaxLength - 1, u'x');
    QTest::newRow("a musical note across the limit")
        << "Memo1" << beforeNote + QStringLiteral("\U0001F3B5\U0001F3B5") << beforeNote;
}

// A paste of any size goes in only up to the field's limit, so the field
// shows exactly what it holds and the window stays quick; what finish
// writes is what the field shows.
void TestMainWindow::hugePasteIsCutToTheFieldsLimit()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    TForm1 form(nullptr, Seams());
    form.show();
    AnswerQuestions(form, field == "Memo1" ? 0 : 10);
    if (field == "Memo2")
        form.ImgBtn2Click();
    MemoEditor* memo = &(field == "Memo1" ? form.Memo1 : form.Memo2)->editor();
    memo->setFocus();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), kept);
    QTest::keyClicks(memo, QStringLiteral("more")); // a full field takes no more
    QCOMPARE(memo->document()->characterCount() - 1, TMemo::MaxLength);
    if (field == "Memo1")
        return;
    const int shownLines = int(DisplayedLines(*memo).size());
    form.ImgBtn2Click();
    form.ImgBtn3Click();
    const QByteArray file = ReadFile(AppFile());
    QCOMPARE(file.count("\r\n"), 81 + shownLines);
    QCOMPARE(file.count('\n'), file.count("\r\n"));
    QCOMPARE(file.count('\r'), file.count("\r\n"));
}

// Escape sequences, NUL, BEL, DEL or TAB in an answer or in the free text
// would reach a reader's terminal raw; the file holds '?' instead, and
// only CR LF ends a line.
void TestMainWindow::controlCharactersNeverReachTheFile()
{
    TForm1 form(nullptr, Seams());
    form.show();
    form.ImgBtn1Click();
    const QString planted = QStringLiteral("a\u001B[2J\u0007b\u0000c\u007Fd\te\u0008");
    for (int k = 1; k <= 10; ++k)
        Answer(form, planted + QString::number(k));
    form.Memo2->editor().setPlainText(planted + QStringLiteral("\n") + planted);
    form.ImgBtn2Click();
    form.ImgBtn3Click();
    const QByteArray file = ReadFile(AppFile());
    QCOMPARE(file.count("\r\n"), 83);
    QByteArray withoutLineEnds = file;
    withoutLineEnds.replace("\r\n", "");
    for (const char byte : withoutLineEnds)
        QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7F,
                 qPrintable(QString::number(uchar(byte))));
    QVERIFY(file.contains("     - a?[2J?b?c?d?e?1\r\n"));
    QVERIFY(file.contains("       a?[2J?b?c?d?e?\r\n"));
}

void TestMainWindow::pasteShowsWhatIsStored_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("answerLine");
    QTest::newRow("LF") << "first\nSECOND"
                        << "first" << QByteArray("     - first");
    QTest::newRow("CR LF") << "first\r\nSECOND\r\n"
                           << "first" << QByteArray("     - first");
    QTest::newRow("lone CR") << "first\rSECOND"
                             << "first" << QByteArray("     - first");
    QTest::newRow("line separator")
        << QString::fromUtf16(u"first\u2028SECOND") << "first" << QByteArray("     - first");
    QTest::newRow("paragraph separator")
        << QString::fromUtf16(u"first\u2029SECOND") << "first" << QByteArray("     - first");
    QTest::newRow("decomposed letters and an emoji, then a line")
        << QString::fromUtf16(u"Jo\u0301zef \U0001F44D\U0001F3FD\nSECOND")
        << QString::fromUtf16(u"Jo\u0301zef \U0001F44D\U0001F3FD")
        << QByteArray("     - J\xF3zef ?");
}

// A paste of several lines into the one-line field: the field shows the
// line that is stored, and the file holds it byte for byte.
void TestMainWindow::pasteShowsWhatIsStored()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QByteArray, answerLine);
    TForm1 form(nullptr, Seams());
    form.show();
    form.ImgBtn1Click();
    MemoEditor* memo = &form.Memo1->editor();
    memo->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(DisplayedLines(*memo).size(), 1);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(form.Answers()[1], shown);
    for (int k = 2; k <= 10; ++k)
        Answer(form, QStringLiteral("answer %1").arg(k));
    form.ImgBtn2Click();
    form.ImgBtn3Click();
    const QList<QByteArray> lines = ReadFile(AppFile()).split('\n');
    QCOMPARE(lines.value(39), answerLine + "\r"); // line 40: the first answer
}

// next and finish share one spot: the second click of a double-click on
// next lands on finish, and must not write the file and close the window
// before the applicant has seen the done page.
void TestMainWindow::doubleClickOnNextDoesNotPressFinish()
{
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    AnswerQuestions(form, 10);
    QCOMPARE(form.QuestionIndex(), 11);
    const QPoint spot = form.ImgBtn2->geometry().center();
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, spot);
    QCOMPARE(form.QuestionIndex(), 12);
    QVERIFY(form.isVisible());
    QVERIFY(!QFile::exists(AppFile()));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, spot); // a press of its own
    QVERIFY(!form.isVisible());
    QVERIFY(QFile::exists(AppFile()));
}

void TestMainWindow::keyboardAndScreenReaderPerStage_data()
{
    QTest::addColumn<int>("answers");      // -1: welcome; 0..10 one-line answers; 11: done
    QTest::addColumn<QString>("focus");    // where the focus is on arrival (the window: no control)
    QTest::addColumn<QStringList>("tabs"); // what Tab reaches from there, once round
    QTest::addColumn<QStringList>("view");
    const QString address = QString::fromLatin1(ApplicationAddress);
    const QString q1 = "what is your nickname?";
    const QString q2 = "in which country do you live ?";
    const QString q11 = "please add something (more than 2 lines plz)";
    const QString done = "Done. Click finish to complete the signup process.";
    QTest::newRow("welcome") << -1 << "begin" << QStringList{"close", "begin"}
                             << QStringList{"button: begin", "button: close"};
    const QString window = "application generator";
    QTest::newRow("question 1") << 0 << window << QStringList{q1, "next", "close", q1}
                                << QStringList{"label: " + q1, "button: next", "button: close",
                                               "field: " + q1};
    QTest::newRow("question 2") << 1 << q2 << QStringList{"next", "close", q2}
                                << QStringList{"label: " + q2, "button: next", "button: close",
                                               "field: " + q2};
    QTest::newRow("free text") << 10 << q11 << QStringList{"next", "close", q11}
                               << QStringList{"label: " + q11, "button: next", "button: close",
                                              "field: " + q11};
    QTest::newRow("done") << 11 << window << QStringList{address, "finish", "close", address}
                          << QStringList{
                                 "label: " + done,
                                 "button: finish",
                                 "button: close",
                                 "label: A file called velmoran.app will be generated. Please",
                                 "label: e-mail this file to ",
                                 "link: " + address,
                                 "label: FOLDER"}; // the folder line, of the test's folder
}

// Tab reaches the shown fields first, then the link and the buttons, and
// never a hidden control; a screen reader finds each shown control named.
void TestMainWindow::keyboardAndScreenReaderPerStage()
{
    QFETCH(int, answers);
    QFETCH(QString, focus);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, view);
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (answers >= 0) {
        QTest::keyClick(form.ImgBtn1, Qt::Key_Return); // begin, by the keyboard
        if (answers > 0)
            QTest::keyClick(&form, Qt::Key_Tab);
        for (int k = 1; k <= std::min(answers, 10); ++k) {
            QTest::keyClicks(Focused(form), QStringLiteral("answer %1").arg(k));
            QTest::keyClick(Focused(form), Qt::Key_Return);
        }
        if (answers == 11) {
            QTest::keyClick(Focused(form), Qt::Key_Tab);
            QTest::keyClick(Focused(form), Qt::Key_Space); // next
        }
    }
    QCOMPARE(FocusName(), focus);
    QStringList reached;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QTest::keyClick(Focused(form), Qt::Key_Tab);
        reached << FocusName();
    }
    QCOMPARE(reached, tabs);
    view.replaceInStrings(QStringLiteral("label: FOLDER"), "label: " + FolderLineFor(appDirectory));
    QCOMPARE(ScreenReaderView(form), view);
    QTest::keyClick(Focused(form), Qt::Key_Escape); // never closes
    QVERIFY(form.isVisible());
}

// With the keyboard alone, and the screen reader's press action, the
// applicant gets from begin to the file; Tab never puts a TAB into an answer.
void TestMainWindow::keysAloneFinishTheQuestionnaire()
{
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAccessible::queryAccessibleInterface(form.ImgBtn1)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(VisibleControls(form).contains("Memo1")); // the press is animated
    QTest::keyClick(&form, Qt::Key_Tab);
    QTest::keyClicks(&form.Memo1->editor(), QStringLiteral("a"));
    QTest::keyClick(&form.Memo1->editor(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("next"));
    QTest::keyClick(Focused(form), Qt::Key_Backtab);
    QTest::keyClicks(Focused(form), QStringLiteral("b"));
    QTest::keyClick(Focused(form), Qt::Key_Return);
    QCOMPARE(form.Answers()[1], QStringLiteral("ab"));
    for (int k = 2; k <= 10; ++k) {
        QTest::keyClicks(Focused(form), QStringLiteral("answer %1").arg(k));
        QTest::keyClick(Focused(form), Qt::Key_Return);
    }
    QTest::keyClicks(Focused(form), QStringLiteral("line one"));
    QTest::keyClick(Focused(form), Qt::Key_Return); // a new line, not next
    QTest::keyClicks(Focused(form), QStringLiteral("line two"));
    QCOMPARE(form.QuestionIndex(), 11);
    QTest::keyClick(Focused(form), Qt::Key_Tab);
    QTest::keyClick(Focused(form), Qt::Key_Space); // next
    QCOMPARE(form.QuestionIndex(), 12);
    QTest::keyClick(&form, Qt::Key_Tab);
    QTest::keyClick(Focused(form), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("finish"));
    QTest::keyClick(Focused(form), Qt::Key_Space);
    QVERIFY(!form.isVisible());
    const QByteArray file = ReadFile(AppFile());
    QVERIFY(file.contains("     - ab\r\n"));
    QVERIFY(file.contains("     - line one\r\n       line two\r\n"));
}

void TestMainWindow::arrowKeysLeaveTheFocusOnItsButton_data()
{
    QTest::addColumn<int>("answered"); // -1: the welcome page; 11: the done page
    QTest::addColumn<QString>("button");
    QTest::newRow("begin") << -1 << "begin";
    QTest::newRow("close on the welcome page") << -1 << "close";
    QTest::newRow("next") << 0 << "next";
    QTest::newRow("close on a question") << 0 << "close";
    QTest::newRow("finish") << 11 << "finish";
    QTest::newRow("close on the done page") << 11 << "close";
}

// Only Tab and Shift+Tab move the focus: an arrow key on a picture button
// leaves it there, so a Space after it presses the button the applicant
// sees marked, never close.
void TestMainWindow::arrowKeysLeaveTheFocusOnItsButton()
{
    QFETCH(int, answered);
    QFETCH(QString, button);
    TForm1 form(nullptr, Seams());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (answered >= 0)
        AnswerQuestions(form, std::min(answered, 10));
    if (answered == 11)
        form.ImgBtn2Click();
    const QMap<QString, TImgBtn*> buttons = {{"begin", form.ImgBtn1},
                                             {"next", form.ImgBtn2},
                                             {"finish", form.ImgBtn3},
                                             {"close", form.ImgBtn4}};
    buttons[button]->setFocus(Qt::TabFocusReason);
    const int index = form.QuestionIndex();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        QTest::keyClick(Focused(form), key);
        QCOMPARE(FocusName(), button);
    }
    QCOMPARE(form.QuestionIndex(), index);
    QVERIFY(form.isVisible());
}

// The window is drawn first with the skin, begin and close alone; fonts,
// texts and the other pictures follow. An applicant who presses begin before
// they have come still gets the first question, dressed as it should be.
void TestMainWindow::beginBeforeTheDeferredWorkStillBegins()
{
    TForm1 form(nullptr, Seams());
    form.show();
    // The fields exist from the start, their editors (and the fonts) not yet.
    QVERIFY(!form.Memo1->hasEditor() && !form.Memo2->hasEditor());
    QVERIFY(!form.Label1->font().bold());
    QTest::mouseClick(form.ImgBtn1, Qt::LeftButton); // no event loop has run yet
    QCOMPARE(form.QuestionIndex(), 1);
    QCOMPARE(VisibleControls(form), (QStringList{"Label1", "ImgBtn2", "ImgBtn4", "Memo1"}));
    QCOMPARE(form.Label1->text(), QStringLiteral("what is your nickname?"));
    QVERIFY(form.Label1->font().bold());
    QCOMPARE(form.Label1->size(), form.Label1->sizeHint());
    QCOMPARE(form.ImgBtn2->size(), QSize(84, 33));
    QVERIFY(form.Memo1->editor().font().bold());
    Answer(form, QStringLiteral("Zephyr"));
    QCOMPARE(form.Answers()[1], QStringLiteral("Zephyr"));
}

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.setErrorPresenter([](const QString& caption, const QString& text) {
        shownErrors.append({caption, text});
    });
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window.moc"
