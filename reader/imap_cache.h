#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>

#include "imap_address.h"

// Messages fetched from a server, kept so that the next run fetches only
// new mail: $XDG_CACHE_HOME/velmoran-read/ (~/.cache/velmoran-read/ when
// unset), then HOST_PORT/USER/FOLDER/UIDVALIDITY/UID, each name but the
// numbers percent-encoded; folders 0700, messages 0600, each written whole
// under another name and then renamed. A new UIDVALIDITY starts a new
// folder, as the server's UIDs then name other messages.
class ImapCache {
public:
    ImapCache(const ImapAddress& address, std::uint64_t uidValidity);

    const std::string& problem() const { return problem_; } // the folder cannot be made
    std::optional<QByteArray> load(std::uint64_t uid) const;
    std::string store(std::uint64_t uid, const QByteArray& message) const;

private:
    std::string folder_;
    std::string problem_;
};
