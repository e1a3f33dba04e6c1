#pragma once

#include <string>

// A folder on an IMAP server as the command line names it:
// imaps://USER@HOST[:PORT]/FOLDER (TLS from the start, port 993), or
// imap://USER@HOST[:PORT]/FOLDER (port 143, STARTTLS required: never a
// password in clear).
struct ImapAddress {
    bool implicitTls = true;
    std::string user;
    std::string host;
    int port = 993;
    std::string folder;
    std::string text; // as given, for messages
};

// Whether an argument names a server rather than a file.
bool IsImapUrl(const std::string& argument);

// The address, or why the argument is not one (`problem`).
ImapAddress ParseImapUrl(const std::string& url, std::string& problem);

// The server's URL for libcurl, without user or folder: "imaps://HOST:PORT/".
std::string ServerUrl(const ImapAddress& address);
