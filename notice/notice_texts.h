#pragma once

#include <QString>

// Every text the notice shows or writes, in English and in German: German
// where the messages locale is German (as the program's own platform
// messages are, see GermanMessages), English everywhere else. Texts with
// %1, %2, ... take their arguments in the same order in both languages.
enum class NoticeText {
    Summary,            // the notification's summary
    Body,               // %1 path, %2 address
    CannotAttach,       // %1 path, %2 why
    AttachAction,       // the button (and the default action's label)
    ShowAction,         // the button
    NotSentSummary,     // nothing was opened
    NoMailProgram,      // %1 path, %2 address
    NotReady,           // %1 path, %2 address
    NoAnswer,           // %1 path, %2 address
    OpenedSummary,      // %1 the mail program
    OpenedIn,           // %1 the mail program, %2 path, %3 address
    AskedToAttach,      // %1 path, %2 address
    ByHandSummary,      // the summary when the file must be attached by hand
    AttachByHand,       // %1 the mail program, %2 address, %3 path
    NoFileManager,      // %1 path
    FileChanged,        // %1 path
    ComposerBody,       // %1 path: the message's text
    DesktopMailProgram, // the name of a mail program the desktop chose
    MayHaveOpened,      // %1 path, %2 address
    PathTooLong,        // why it cannot be attached: %1 its length, %2 the limit
    ReplacedByLink,     // why ...
    CannotOpen,         // why ...: %1 the system's word
    NotPlainFile,       // why ...
    ReplacedAfterWrite, // why ...
};

QString NoticeString(NoticeText text);
