#pragma once

// The platform's messages (a file that cannot be written, a failure with no
// text of its own) speak the user's language: German where the messages
// locale is German, English everywhere else. The locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty.
bool GermanMessages();
