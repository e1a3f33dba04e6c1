#pragma once

#include <QByteArray>

#include <chrono>
#include <ctime>
#include <sys/types.h>

// Where the helper's private copies go: a folder no other user can write
// to, so that nobody can swap a copy after a mail program was given its
// path.
struct PrivatePlaces {
    QByteArray runtime; // $XDG_RUNTIME_DIR
    QByteArray cache;   // $XDG_CACHE_HOME, else HOME/.cache
    uid_t user = 0;
};

// The session's places, from the environment and this process's user.
PrivatePlaces SessionPrivatePlaces();

// $XDG_RUNTIME_DIR when it is a folder (not a link) owned by the user and
// not writable by group or others, as the base directory rules require;
// otherwise CACHE/velmoran-notice, made 0700 where missing and used only
// when the same holds for it and CACHE is the user's and not writable by
// others. Empty when neither will do.
QByteArray PrivateFolder(const PrivatePlaces& places);

// Whether FOLDER is a folder (not a link) owned by USER that no one else
// may write to.
bool PrivateToUser(const QByteArray& folder, uid_t user);

// Removes the copies (velmoran-notice-XXXXXX/velmoran.app) in FOLDER last
// changed more than AGE before NOW, each with its folder; nothing else.
void ClearOldCopies(const QByteArray& folder, std::chrono::seconds age, std::time_t now);

// How long a copy handed to a mail program is kept: the composer may read
// it only when the message is sent.
inline constexpr std::chrono::hours KeptCopyAge{24};
