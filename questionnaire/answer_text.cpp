/*
 * Leaves the cut to BeforeFirstLineBreak and returns its result as a QString.
 */
#include "answer_text.h"

#include "line_break_rule.h"

QString FirstLine(const QString& fieldText)
{
    return BeforeFirstLineBreak(fieldText).toString();
}
