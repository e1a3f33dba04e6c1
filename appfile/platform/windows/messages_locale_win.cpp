/*
 * Checks the user's Windows display language for German.
 */
#include "messages_locale.h"

#include <windows.h>

bool GermanMessages()
{
    // Dropping the sublanguage lets Austrian German match.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
}
