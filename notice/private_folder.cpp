#include "private_folder.h"

#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char CopyFolderPrefix[] = "velmoran-notice-";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

PrivatePlaces SessionPrivatePlaces()
{
    PrivatePlaces places;
    places.runtime = qgetenv("XDG_RUNTIME_DIR");
    places.cache = qgetenv("XDG_CACHE_HOME");
    if (!places.cache.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        places.cache = home.startsWith('/') ? home + "/.cache" : QByteArray();
    }
    places.user = ::getuid();
    return places;
}

bool PrivateToUser(const QByteArray& folder, uid_t user)
{
    struct stat status {};
    return folder.startsWith('/') && ::lstat(folder.constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == user && (status.st_mode & 022) == 0;
}

QByteArray PrivateFolder(const PrivatePlaces& places)
{
    if (PrivateToUser(places.runtime, places.user))
        return places.runtime;
    if (!places.cache.startsWith('/'))
        return {};
    // The cache folder itself may be missing on a new account (the folder
    // above it, the home, is never made).
    ::mkdir(places.cache.constData(), 0700);
    // Whoever may write to the cache folder may put another folder in place
    // of ours: the user and (where each user has a group of their own) the
    // group, nobody else.
    struct stat cache {};
    if (::stat(places.cache.constData(), &cache) != 0 || !S_ISDIR(cache.st_mode) ||
        cache.st_uid != places.user || (cache.st_mode & 002) != 0)
        return {};
    const QByteArray folder = places.cache + "/velmoran-notice";
    ::mkdir(folder.constData(), 0700);
    return PrivateToUser(folder, places.user) ? folder : QByteArray();
}

void ClearOldCopies(const QByteArray& folder, std::chrono::seconds age, std::time_t now)
{
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
    if (!dir)
        return;
    const int at = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(CopyFolderPrefix) ||
            name.size() != qsizetype(sizeof CopyFolderPrefix - 1 + 6))
            continue;
        struct stat status {};
        if (::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
            now - status.st_mtime <= age.count())
            continue;
        const QByteArray copy = name + "/velmoran.app";
        ::unlinkat(at, copy.constData(), 0);
        ::unlinkat(at, name.constData(), AT_REMOVEDIR);
    }
}
