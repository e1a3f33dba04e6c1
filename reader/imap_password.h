#pragma once

#include <string>

#include "imap_address.h"

// The password for a server, never from the command line: the first line
// `command` prints (run by /bin/sh, as mbsync's PassCmd: "pass show
// mail/group"), else the server's entry in ~/.netrc (machine HOST login
// USER password PASS, as curl, fetchmail and mutt read it), else a prompt
// on the terminal without echo. Every wait is bounded by `timeoutSeconds`
// (the prompt's by five minutes).
struct Password {
    std::string text;
    std::string problem; // why there is none
};
Password PasswordFor(const ImapAddress& address, const std::string& command, int timeoutSeconds);

// The password ~/.netrc gives for USER at HOST, empty when none.
std::string NetrcPassword(const std::string& netrcText, const std::string& host,
                          const std::string& user);
