#pragma once

#include <QString>

// What the prompt label shows for question 1 to 11.
QString Prompt(int questionIndex);

// What the prompt label shows once the last question has been passed.
QString DoneText();
