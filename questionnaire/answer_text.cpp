#include "answer_text.h"

QString FirstLine(const QString& fieldText)
{
    for (qsizetype i = 0; i < fieldText.size(); ++i) {
        switch (fieldText[i].unicode()) {
        case u'\n':
        case u'\r':
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            return fieldText.left(i);
        default:
            break;
        }
    }
    return fieldText;
}
