/*
 * Maps question numbers to the wording on screen, with a separate text for the state after the
 * last question.
 */
#include "prompts.h"

#include <array>
#include <stdexcept>

namespace {
// Spaces before the question marks are part of the screen text.
constexpr std::array<const char*, 11> Prompts = {
    "what is your nickname?",
    "in which country do you live ?",
    "what languages do you speak ?",
    "what is your e-mail address ?",
    "where did you first hear about us ?",
    "you wanna apply as..",
    "how long have you done arts / music / whatever ?",
    "how many art did you produce per month ?!",
    "your favorite drawing or sound program.",
    "you are best at ?",
    "please add something (more than 2 lines plz)",
};
} // namespace

QString Prompt(int questionIndex)
{
    // Questions count from 1 and the array from 0: question 1 reads entry 0 and question 11 entry
    // 10, while 0 and 12 throw.
    if (questionIndex < 1 || questionIndex > int(Prompts.size()))
        throw std::out_of_range("no prompt for question " + std::to_string(questionIndex));
    return QString::fromLatin1(Prompts[std::size_t(questionIndex - 1)]);
}

QString DoneText()
{
    return QStringLiteral("Done. Click finish to complete the signup process.");
}
