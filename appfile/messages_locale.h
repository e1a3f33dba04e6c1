#pragma once

// The platform's messages (a file that cannot be written, a failure with no
// text of its own) speak the user's language: German where the user's
// language is German, English everywhere else. On Linux the messages locale
// decides, the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty; on Windows the user's display language (GetUserDefaultUILanguage).
bool GermanMessages();
