/*
 * Chooses German from the first non-empty locale variable.
 */
#include "messages_locale.h"

#include <cstdlib>
#include <string_view>

bool GermanMessages()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // LC_ALL=C beats LANG=de_DE; an empty LC_ALL is skipped.
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("de");
    }
    return false;
}
