/*
 * Speaks IMAP over a connection that libcurl has set up and logged in. The calls go in order:
 * open, then examine to select a folder, then list and fetch, and logout last. Each request passes
 * through command, which sends a tagged line and hands every untagged response to a callback until
 * the tagged answer comes. Below it readResponse joins lines and literals, and readLine and
 * readBytes both take from `buffer_`, which fill tops up from the socket.
 */
#include "imap_session.h"

#include <curl/curl.h>

#include <chrono>
#include <poll.h>

namespace {

constexpr std::size_t MaxLine = 1024 * 1024; // a response line without a literal

CURL* Handle(void* curl)
{
    return static_cast<CURL*>(curl);
}

// An IMAP quoted string: a"b becomes "a\"b". Line breaks aren't handled, so the text must have
// none; ParseImapUrl refuses them in a folder.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The number in "{123}" or "{123+}" at the end of a line, -1 for none.
std::int64_t LiteralAtEnd(const std::string& line)
{
    if (line.empty() || line.back() != '}')
        return -1;
    const std::size_t open = line.rfind('{');
    if (open == std::string::npos)
        return -1;
    // Cuts both braces off: "{123+}" leaves "123+", and the '+' goes next.
    std::string digits = line.substr(open + 1, line.size() - open - 2);
    if (!digits.empty() && digits.back() == '+')
        digits.pop_back();
    // Eighteen digits fit an int64, so std::stoll cannot throw.
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(digits);
}

// What follows "KEY " in an untagged response, up to the next space or ')'.
std::string Item(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + ' ');
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size() + 1;
    // The ']' ends a response code: the key "[UIDVALIDITY" in "* OK [UIDVALIDITY 42] ok" gives
    // "42".
    const std::size_t end = text.find_first_of(" )]", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Gives 0 for whatever isn't a plain number. That can stand for "none" because IMAP has no UID or
// UIDVALIDITY of 0. Nineteen digits are at most 9999999999999999999, which fits 64 bits unsigned.
std::uint64_t Number(const std::string& text)
{
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoull(text);
}

} // namespace

ImapSession::ImapSession()
{
    // A function-local static runs its initializer once, so several sessions share a single global
    // start of libcurl.
    static const bool started = (curl_global_init(CURL_GLOBAL_DEFAULT), true);
    (void)started;
    curl_ = curl_easy_init();
}

ImapSession::~ImapSession()
{
    if (curl_)
        curl_easy_cleanup(Handle(curl_));
}

std::string ImapSession::open(const ImapAddress& address, const Options& options)
{
    options_ = options;
    host_ = address.host;
    CURL* curl = Handle(curl_);
    if (!curl)
        return "cannot start libcurl";
    // A local buffer given to a handle that outlives this call, so it must be taken back before
    // returning.
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = ServerUrl(address);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, address.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password.c_str());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.cacert.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.cacert.c_str());
    // curl_easy_perform stops once connected and logged in, leaving the connection to
    // curl_easy_send and curl_easy_recv.
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(options.timeoutSeconds));
    // The login, greeting and TLS together: a server that stalls in any of them.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.timeoutSeconds) * 2);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "imap,imaps");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // The overall limit is meant for the login; later waits are bounded by the polls in sendAll
    // and fill.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    const std::string detail = error[0] ? std::string(error) : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OK:
        return {};
    case CURLE_LOGIN_DENIED:
        return "the server refused the login of " + address.user + " (wrong user or password)";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "the server's certificate is not trusted (" + detail +
               "); --cacert FILE trusts its own authority";
    case CURLE_SSL_CACERT_BADFILE:
        return "cannot read the --cacert file (" + detail + ")";
    case CURLE_USE_SSL_FAILED:
        return "the server offers no STARTTLS; the password is never sent in clear";
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer within " + std::to_string(options.timeoutSeconds) +
               " s while connecting (" + detail + ")";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return "cannot connect (" + detail + ")";
    default:
        return "cannot log in (" + detail + ")";
    }
}

std::string ImapSession::sendAll(const std::string& bytes)
{
    CURL* curl = Handle(curl_);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        std::size_t n = 0;
        const CURLcode code = curl_easy_send(curl, bytes.data() + sent, bytes.size() - sent, &n);
        // The socket is non-blocking: CURLE_AGAIN means nothing was taken, so wait until it is
        // writable and offer the same bytes again.
        if (code == CURLE_AGAIN) {
            curl_socket_t socket = CURL_SOCKET_BAD;
            curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
            pollfd wait{int(socket), POLLOUT, 0};
            if (::poll(&wait, 1, options_.timeoutSeconds * 1000) <= 0)
                return "the server took nothing within " + std::to_string(options_.timeoutSeconds) +
                       " s";
            continue;
        }
        if (code != CURLE_OK)
            return std::string("the connection broke (") + curl_easy_strerror(code) + ")";
        // libcurl may take only part of the bytes; the loop goes on from there.
        sent += n;
    }
    return {};
}

// Adds at least one byte to `buffer_` or returns a problem, so the loops that call it always get
// further.
std::string ImapSession::fill()
{
    CURL* curl = Handle(curl_);
    char chunk[65536];
    for (;;) {
        std::size_t n = 0;
        const CURLcode code = curl_easy_recv(curl, chunk, sizeof chunk, &n);
        // Receiving is tried before polling, because the TLS layer may already hold decrypted
        // bytes that a poll of the socket would not show.
        if (code == CURLE_AGAIN) {
            curl_socket_t socket = CURL_SOCKET_BAD;
            curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
            pollfd wait{int(socket), POLLIN, 0};
            if (::poll(&wait, 1, options_.timeoutSeconds * 1000) <= 0)
                return "no answer within " + std::to_string(options_.timeoutSeconds) + " s";
            continue;
        }
        if (code != CURLE_OK)
            return std::string("the connection broke (") + curl_easy_strerror(code) + ")";
        // CURLE_OK with no bytes is how the end of the connection shows.
        if (n == 0)
            return "the server closed the connection";
        buffer_.append(chunk, n);
        return {};
    }
}

std::string ImapSession::readLine(std::string& line)
{
    for (;;) {
        const std::size_t end = buffer_.find("\r\n");
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            return {};
        }
        // Looked at only while no line end is in the buffer, so a long stretch of complete lines
        // is fine. The buffer grows past the bound by at most one chunk.
        if (buffer_.size() > MaxLine)
            return "a response line longer than " + std::to_string(MaxLine) + " bytes";
        if (std::string problem = fill(); !problem.empty())
            return problem;
    }
}

// Takes exactly `count` bytes, first from what is already buffered. Counting is needed because a
// literal may itself contain line ends.
std::string ImapSession::readBytes(std::int64_t count, QByteArray& into)
{
    into.clear();
    into.reserve(qsizetype(count));
    while (into.size() < count) {
        if (buffer_.empty())
            if (std::string problem = fill(); !problem.empty())
                return problem;
        const std::size_t take =
            std::min<std::size_t>(buffer_.size(), std::size_t(count - into.size()));
        into.append(buffer_.data(), qsizetype(take));
        buffer_.erase(0, take);
    }
    return {};
}

// A line ending in a literal's size goes on after that many bytes. So "* 1 FETCH (UID 7 BODY[]
// {5}", five bytes and ")" become the text "* 1 FETCH (UID 7 BODY[] {5})" with one literal beside
// it.
std::string ImapSession::readResponse(Response& response)
{
    response = {};
    for (;;) {
        std::string line;
        if (std::string problem = readLine(line); !problem.empty())
            return problem;
        response.text += line;
        const std::int64_t literal = LiteralAtEnd(line);
        if (literal < 0)
            return {};
        // Checked before readBytes reserves memory for the size the server names; a `maxMessage`
        // of 0 means no bound. The literal itself stays unread on the connection.
        if (options_.maxMessage > 0 && literal > options_.maxMessage)
            return "it sent a literal of " + std::to_string(literal) + " bytes, over the " +
                   std::to_string(options_.maxMessage / (1024 * 1024)) + " MiB bound";
        QByteArray bytes;
        if (std::string problem = readBytes(literal, bytes); !problem.empty())
            return problem;
        response.literals.push_back(std::move(bytes));
    }
}

// Returns empty on the tagged OK. The callback may be called any number of times before that, and
// a non-empty result from it ends the command at once, with the rest of the answer unread.
std::string ImapSession::command(const std::string& text, const Untagged& untagged)
{
    // Appended rather than "V" + ...: g++ 12 at -O3 warns (-Wrestrict) on the
    // inlined concatenation, a known false positive.
    std::string tag = "V";
    tag += std::to_string(++tag_);
    if (std::string problem = sendAll(tag + ' ' + text + "\r\n"); !problem.empty())
        return problem;
    for (;;) {
        Response response;
        if (std::string problem = readResponse(response); !problem.empty())
            return problem;
        // The space after the tag matters: without it V1 would also match a line starting with
        // V10.
        if (response.text.starts_with(tag + ' ')) {
            const std::string status = response.text.substr(tag.size() + 1);
            if (status.starts_with("OK"))
                return {};
            return "the server answered " + status.substr(0, 200);
        }
        if (response.text.starts_with("* ")) {
            if (std::string problem = untagged(response); !problem.empty())
                return problem;
        } else if (!response.text.starts_with("+")) {
            // Neither tagged, untagged nor a "+" continuation, so the stream can't be followed
            // further. Continuations themselves are passed over.
            return "a response that is not IMAP: " + response.text.substr(0, 80);
        }
    }
}

std::string ImapSession::examine(const std::string& folder, std::uint64_t& uidValidity,
                                 std::int64_t& exists)
{
    uidValidity = 0;
    exists = 0;
    const std::string problem =
        command("EXAMINE " + Quoted(folder), [&](const Response& response) -> std::string {
            if (const std::string value = Item(response.text, "[UIDVALIDITY"); !value.empty())
                uidValidity = Number(value);
            // "* " and " EXISTS" are 9 characters together: "* 23 EXISTS" has 11, which leaves 2
            // for "23".
            if (response.text.ends_with(" EXISTS"))
                exists = std::int64_t(Number(response.text.substr(2, response.text.size() - 9)));
            return {};
        });
    // Only a NO is reworded as a missing folder; 23 is the length of the prefix tested, so the
    // server's own words remain.
    if (!problem.empty())
        return problem.starts_with("the server answered NO ")
                   ? "no folder " + folder +
                         " that can be read (the server said: " + problem.substr(23) + ")"
                   : problem;
    // Without it UIDs could not be told apart from those of an earlier state of the folder, and
    // they name the cached files.
    if (uidValidity == 0)
        return "the folder " + folder + " has no UIDVALIDITY";
    return {};
}

std::string ImapSession::list(std::vector<Listed>& messages)
{
    messages.clear();
    return command("UID FETCH 1:* (UID RFC822.SIZE)", [&](const Response& response) {
        if (response.text.find(" FETCH ") == std::string::npos)
            return std::string();
        const std::uint64_t uid = Number(Item(response.text, "UID"));
        const std::string size = Item(response.text, "RFC822.SIZE");
        // Number gives 0 for both a real zero and a malformed size, so the text "0" is let through
        // by itself. A size left out is accepted and listed as 0.
        if (uid == 0 || (!size.empty() && size != "0" && Number(size) == 0))
            return "a FETCH response without a UID: " + response.text.substr(0, 80);
        messages.push_back({uid, std::int64_t(Number(size))});
        return std::string();
    });
}

std::string ImapSession::fetch(std::uint64_t uid, QByteArray& message)
{
    bool found = false;
    const std::string problem =
        command("UID FETCH " + std::to_string(uid) + " (UID BODY.PEEK[])",
                [&](const Response& response) -> std::string {
                    if (response.text.find(" FETCH ") == std::string::npos)
                        return {};
                    // Item looks only at the response text, so a "UID" inside the message itself
                    // cannot match.
                    if (Number(Item(response.text, "UID")) != uid || response.literals.empty())
                        return {}; // another message's flags, as a server may send
                    // What follows the last literal must carry on the FETCH list: ")" or a space
                    // before another item. Anything else means the size and the bytes don't agree.
                    const std::size_t after = response.text.rfind('}');
                    const std::string rest = response.text.substr(after + 1);
                    if (rest.empty() || (rest.front() != ')' && rest.front() != ' '))
                        return "its FETCH response for UID " + std::to_string(uid) +
                               " does not end where its size says";
                    message = response.literals.back();
                    found = true;
                    return {};
                });
    if (!problem.empty())
        return problem;
    if (!found)
        return "it sent no message for UID " + std::to_string(uid);
    return {};
}

// Waits for each step of the goodbye at most 5 s, or less if the usual limit is lower. The result
// is dropped, as nothing more is wanted from the server.
void ImapSession::logout()
{
    const int saved = options_.timeoutSeconds;
    options_.timeoutSeconds = std::min(saved, 5);
    command("LOGOUT", [](const Response&) { return std::string(); });
    options_.timeoutSeconds = saved;
}
