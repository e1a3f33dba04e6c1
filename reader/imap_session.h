#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imap_address.h"

// One connection to an IMAP server, through libcurl: libcurl connects,
// does TLS (verified against the system's authorities, or `cacert`), and
// logs in (STARTTLS required for imap://); the folder is then opened
// read-only (EXAMINE) and read with BODY.PEEK, so that nothing is marked
// read. Nothing is ever stored, expunged or deleted. Every wait for the
// server is bounded by `timeoutSeconds`; a message over `maxMessage` bytes
// is never taken in.
class ImapSession {
public:
    struct Options {
        std::string password;
        std::string cacert; // a PEM file of authorities to trust instead
        int timeoutSeconds = 30;
        std::int64_t maxMessage = 0;
    };
    struct Listed {
        std::uint64_t uid = 0;
        std::int64_t size = 0; // RFC822.SIZE, as the server says
    };

    ImapSession();
    ~ImapSession();
    ImapSession(const ImapSession&) = delete;
    ImapSession& operator=(const ImapSession&) = delete;

    // Each gives empty when done, else what went wrong, for a person.
    std::string open(const ImapAddress& address, const Options& options);
    std::string examine(const std::string& folder, std::uint64_t& uidValidity,
                        std::int64_t& exists);
    std::string list(std::vector<Listed>& messages);
    std::string fetch(std::uint64_t uid, QByteArray& message);
    void logout();

private:
    struct Response {
        std::string text;                 // the lines, a literal's place marked by {}
        std::vector<QByteArray> literals; // in order
    };
    using Untagged = std::function<std::string(const Response&)>;
    std::string command(const std::string& text, const Untagged& untagged);
    std::string readResponse(Response& response);
    std::string readLine(std::string& line);
    std::string readBytes(std::int64_t count, QByteArray& into);
    std::string fill();
    std::string sendAll(const std::string& bytes);

    void* curl_ = nullptr;
    Options options_;
    std::string host_;
    std::string buffer_; // received, not yet taken
    int tag_ = 0;
};
