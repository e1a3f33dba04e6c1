/*
 * Checks the questionnaire's logic without any window: the prompt texts, the walk from question 1
 * to the done state, the trimming of pasted text to one line, and the mail link. The walk tests
 * drive a local Questionnaire through next() and read back its step result, QuestionIndex and
 * Answers, so no state passes from one test to another. Table-driven tests take their rows from
 * the slot with the same name plus _data, which Qt Test runs first.
 */
#include <QtTest>

#include "answer_text.h"
#include "application_address.h"
#include "mail_link.h"
#include "prompts.h"
#include "questionnaire.h"

Q_DECLARE_METATYPE(NextStep)

class TestQuestionnaire : public QObject {
    Q_OBJECT
private slots:
    void promptTable_data();
    void promptTable();
    void promptsOutsideTheTableAreRefused();
    void fullRunStoresEveryAnswer();
    void emptyAnswerBlocks();
    void nextFromFreeTextReachesDoneWithoutStoring();
    void nothingMovesPastDone();
    void resetClearsEverything();
    void firstLine_data();
    void firstLine();
    void mailLink();
};

void TestQuestionnaire::promptTable_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("prompt");
    // Prompts are compared character for character, so odd spacing and spelling here are part of
    // the expected text.
    QTest::newRow("1 has no space before ?") << 1 << "what is your nickname?";
    QTest::newRow("2") << 2 << "in which country do you live ?";
    QTest::newRow("3") << 3 << "what languages do you speak ?";
    QTest::newRow("4") << 4 << "what is your e-mail address ?";
    QTest::newRow("5") << 5 << "where did you first hear about us ?";
    QTest::newRow("6") << 6 << "you wanna apply as..";
    QTest::newRow("7") << 7 << "how long have you done arts / music / whatever ?";
    QTest::newRow("8") << 8 << "how many art did you produce per month ?!";
    QTest::newRow("9") << 9 << "your favorite drawing or sound program.";
    QTest::newRow("10") << 10 << "you are best at ?";
    QTest::newRow("11") << 11 << "please add something (more than 2 lines plz)";
}

void TestQuestionnaire::promptTable()
{
    QFETCH(int, question);
    QFETCH(QString, prompt);
    QCOMPARE(Prompt(question), prompt);
}

void TestQuestionnaire::promptsOutsideTheTableAreRefused()
{
    // 0 and 12 are the nearest numbers on either side of the valid 1 to 11.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Prompt(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Prompt(12));
    QCOMPARE(DoneText(), QStringLiteral("Done. Click finish to complete the signup process."));
}

void TestQuestionnaire::fullRunStoresEveryAnswer()
{
    Questionnaire q;
    q.reset();
    // Stops at 9 because the tenth answer returns a different step: answer 9 moves to question 10,
    // still OneLine, while answer 10 moves to 11 and gives FreeText.
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(q.next(QStringLiteral("answer %1").arg(k)), NextStep::OneLine);
        QCOMPARE(q.QuestionIndex, k + 1);
    }
    QCOMPARE(q.next(QStringLiteral("answer 10")), NextStep::FreeText);
    QCOMPARE(q.QuestionIndex, 11);
    // Read back only after the whole run, so an answer overwritten by a later one would show.
    for (int k = 1; k <= 10; ++k)
        QCOMPARE(q.Answers[k], QStringLiteral("answer %1").arg(k));
}

void TestQuestionnaire::emptyAnswerBlocks()
{
    Questionnaire q;
    // A new object stands at question 1 even without reset(), and a blocked call leaves it there.
    QCOMPARE(q.next(QString()), NextStep::Blocked);
    QCOMPARE(q.QuestionIndex, 1);
    QCOMPARE(q.next(QStringLiteral("   ")), NextStep::OneLine); // spaces are an answer
    QCOMPARE(q.Answers[1], QStringLiteral("   "));
}

void TestQuestionnaire::nextFromFreeTextReachesDoneWithoutStoring()
{
    Questionnaire q;
    for (int k = 1; k <= 10; ++k)
        q.next(QStringLiteral("a%1").arg(k));
    // The hidden field still holds the tenth answer.
    QCOMPARE(q.next(QStringLiteral("a10")), NextStep::Done);
    QCOMPARE(q.QuestionIndex, DoneIndex);
    QCOMPARE(q.Answers[10], QStringLiteral("a10"));
}

void TestQuestionnaire::nothingMovesPastDone()
{
    Questionnaire q;
    // Ten answers lead to question 11 and the eleventh call to done, so the next call is refused
    // although its text isn't empty.
    for (int k = 1; k <= 11; ++k)
        q.next(QStringLiteral("x"));
    QCOMPARE(q.next(QStringLiteral("x")), NextStep::Blocked);
    QCOMPARE(q.QuestionIndex, DoneIndex);
}

void TestQuestionnaire::resetClearsEverything()
{
    Questionnaire q;
    // Five answers leave slots 1 to 5 filled and the index at 6, giving reset() something to
    // clear.
    for (int k = 1; k <= 5; ++k)
        q.next(QStringLiteral("x"));
    q.reset();
    QCOMPARE(q.QuestionIndex, 1);
    for (int k = 1; k <= 10; ++k)
        QVERIFY(q.Answers[k].isEmpty());
}

void TestQuestionnaire::firstLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "nick"
                           << "nick";
    QTest::newRow("spaces kept") << "  a b  "
                                 << "  a b  ";
    QTest::newRow("pasted lines") << "one\ntwo\nthree"
                                  << "one";
    // The carriage return has to go as well; cutting at the line feed alone would leave "one\r".
    QTest::newRow("pasted CR LF") << "one\r\ntwo"
                                  << "one";
    // U+2028 is Unicode's line separator, which must end the line just as \n does.
    QTest::newRow("soft break") << QString::fromUtf16(u"one\u2028two") << "one";
    // Text before the first break counts even when empty; the second line isn't used instead.
    QTest::newRow("leading break") << "\nsecond"
                                   << "";
    const QString longAnswer = QString(200, u'w');
    QTest::newRow("long answer kept whole") << longAnswer << longAnswer;
}

void TestQuestionnaire::firstLine()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QCOMPARE(FirstLine(text), first);
}

void TestQuestionnaire::mailLink()
{
    const QUrl url = MailLinkUrl(QStringLiteral("apply@example.example"));
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // A mailto URL has no host part, so the whole address is found in the path.
    QCOMPARE(url.path(), QStringLiteral("apply@example.example"));
    QCOMPARE(url.query(QUrl::FullyDecoded),
             QStringLiteral("subject=") + QLatin1StringView(ApplicationMailSubject));
    // The encoded form matters too: the space must be %20, since a plus sign in a mailto link
    // stands for itself.
    QCOMPARE(url.toEncoded(), QByteArray("mailto:apply@example.example?subject=VSR%20Application"));
}

// No application object is created, so tests added here can't rely on one, for example for an
// event loop.
QTEST_APPLESS_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
