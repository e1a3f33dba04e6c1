/*
 * Steps through the questions, storing each one-line answer as its question is left.
 */
#include "questionnaire.h"

void Questionnaire::reset()
{
    QuestionIndex = 1;
    Answers.clear();
}

NextStep Questionnaire::next(const QString& fieldFirstLine)
{
    if (fieldFirstLine.isEmpty() || QuestionIndex >= DoneIndex)
        return NextStep::Blocked;
    ++QuestionIndex;
    // Leaving question 11 stores nothing, since AnswerList ends at 10.
    if (QuestionIndex == DoneIndex)
        return NextStep::Done;
    // The index has already moved on: leaving question 10 makes it 11 and fills Answers[10].
    Answers[QuestionIndex - 1] = fieldFirstLine;
    return QuestionIndex == FreeTextQuestion ? NextStep::FreeText : NextStep::OneLine;
}
