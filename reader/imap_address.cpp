#include "imap_address.h"

#include <cctype>

namespace {

// %XX in a URL's user or folder.
std::string PercentDecoded(const std::string& text, bool& ok)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" gives 'A', while "a%4" has i = 1 and 3 >= 3,
        // so it clears `ok`.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            ok = false;
            return {};
        }
        out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// Refuses control characters, which percent-decoding can bring in: a decoded %0D%0A would break
// the line of the EXAMINE command. Bytes from 0x80 up pass.
bool Printable(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

bool IsImapUrl(const std::string& argument)
{
    return argument.starts_with("imaps://") || argument.starts_with("imap://");
}

ImapAddress ParseImapUrl(const std::string& url, std::string& problem)
{
    ImapAddress address;
    address.text = url;
    address.implicitTls = url.starts_with("imaps://");
    address.port = address.implicitTls ? 993 : 143;
    std::string rest = url.substr(address.implicitTls ? 8 : 7);
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    const std::string folder = slash == std::string::npos ? "" : rest.substr(slash + 1);
    const std::size_t at = authority.rfind('@');
    if (at == std::string::npos || at == 0) {
        problem = "no user in the address (imaps://USER@HOST/FOLDER)";
        return address;
    }
    bool ok = true;
    address.user = PercentDecoded(authority.substr(0, at), ok);
    std::string host = authority.substr(at + 1);
    // A colon with a ']' after it belongs to a bracketed IPv6 address: [::1] has no port,
    // [::1]:143 has 143.
    if (const std::size_t colon = host.rfind(':');
        colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        const std::string port = host.substr(colon + 1);
        host.resize(colon);
        // The five-digit limit comes before std::stoi, which throws on overflow.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
            std::stoi(port) > 65535) {
            problem = "not a port: " + port;
            return address;
        }
        address.port = std::stoi(port);
    }
    address.host = host;
    address.folder = PercentDecoded(folder, ok);
    if (!address.folder.empty() && address.folder.back() == '/')
        address.folder.pop_back();
    if (!ok || address.host.empty() || address.user.find(':') != std::string::npos ||
        !Printable(address.user) || !Printable(address.folder) ||
        address.host.find_first_of("/?#@ ") != std::string::npos) {
        problem = address.user.find(':') != std::string::npos
                      ? "a password in the address is never taken (see --help)"
                      : "not an address of the form imaps://USER@HOST[:PORT]/FOLDER";
        return address;
    }
    if (address.folder.empty())
        address.folder = "INBOX";
    return address;
}

std::string ServerUrl(const ImapAddress& address)
{
    return std::string(address.implicitTls ? "imaps://" : "imap://") + address.host + ':' +
           std::to_string(address.port) + '/';
}
