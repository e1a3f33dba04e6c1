#pragma once

#include <string>

enum class MapiOutcome {
    Handed,    // the mail program took the mail (sent, or left with the user)
    Cancelled, // the user closed the mail program's window without sending
    NoClient,  // no mail program answers Simple MAPI, or it failed
};

// A new mail to `address` with `subject` and `file` attached, handed to the
// system's mail program by Simple MAPI: MAPISendMailW of MAPI32.DLL, loaded
// when called (Outlook, Thunderbird and most Windows mail programs answer
// it; Wine's own provider hands it to xdg-email). The mail program shows it
// for the user to send; this waits until it answers.
MapiOutcome SendByMapi(const std::wstring& file, const std::wstring& subject,
                       const std::wstring& address);
