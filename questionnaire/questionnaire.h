#pragma once

#include <QString>

#include <array>

inline constexpr int OneLineQuestionCount = 10;
inline constexpr int FreeTextQuestion = 11;
inline constexpr int DoneIndex = 12;

// The ten one-line answers, numbered 1 to 10 like their questions.
class AnswerList {
public:
    const QString& operator[](int question) const { return values_.at(std::size_t(question - 1)); }
    QString& operator[](int question) { return values_.at(std::size_t(question - 1)); }
    void clear() { values_.fill(QString()); }

private:
    std::array<QString, OneLineQuestionCount> values_;
};

// Where a press of next leads.
enum class NextStep {
    Blocked,  // empty answer: nothing changes
    OneLine,  // the next one-line question is up
    FreeText, // the free-text question is up
    Done,     // every question has been passed
};

// The questionnaire's state: which question is on screen and what was answered.
struct Questionnaire {
    int QuestionIndex = 1;
    AnswerList Answers;

    void reset();

    // Takes the one-line field's first line and moves on. On the free-text
    // page the field is hidden but still holds the tenth answer, so next
    // always proceeds from there.
    NextStep next(const QString& fieldFirstLine);
};
