/*
 * Keeps fetched messages as one file per UID, below a folder named after server, user, mail folder
 * and UIDVALIDITY. The constructor settles the folder and leaves any failure in `problem_`; after
 * that load finds nothing and store returns the same reason, so a caller can go on without a
 * cache. Neither method changes the object.
 */
#include "imap_cache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input_files.h"

namespace {

// Makes one path component of any name: '/' becomes %2F and '%' becomes %25, so different names
// stay different. A leading '-', '_' or '.' is encoded too, so ".." turns into "%2E." and cannot
// climb out of the folder.
std::string Encoded(const std::string& name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            ((u == '-' || u == '_' || u == '.') && !out.empty())) {
            out += c;
        } else {
            out += '%';
            out += Hex[u >> 4];
            out += Hex[u & 15];
        }
    }
    return out;
}

// Every folder of `path` made, 0700, none of them a link.
std::string MadeFolders(const std::string& path)
{
    // Starting at 1 skips the root slash of an absolute path; each turn makes the next longer
    // prefix.
    std::size_t at = 1;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string folder = path.substr(0, slash);
        at = slash + 1;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make " + folder + ": " + std::strerror(errno);
    }
    // EEXIST also passes for something that is no folder or belongs to another user, so type and
    // owner of the last one are looked at here.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid())
        return path + " is not a folder of this user's";
    if ((status.st_mode & 0077) != 0)
        ::chmod(path.c_str(), 0700);
    return {};
}

} // namespace

ImapCache::ImapCache(const ImapAddress& address, std::uint64_t uidValidity)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    // Only an absolute path counts; a relative XDG_CACHE_HOME falls through to HOME.
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else {
        problem_ = "neither XDG_CACHE_HOME nor HOME is set";
        return;
    }
    folder_ = base + "/velmoran-read/" + Encoded(address.host) + '_' +
              std::to_string(address.port) + '/' + Encoded(address.user) + '/' +
              Encoded(address.folder) + '/' + std::to_string(uidValidity);
    problem_ = MadeFolders(folder_);
}

std::optional<QByteArray> ImapCache::load(std::uint64_t uid) const
{
    if (!problem_.empty())
        return std::nullopt;
    const std::string path = folder_ + '/' + std::to_string(uid);
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    LoadedFile loaded = ReadWhole(fd.get(), status.st_size);
    // A failed read or a file over ReadWhole's bound gives nullopt as well, so to the caller it is
    // just a message not cached.
    return loaded.bytes;
}

std::string ImapCache::store(std::uint64_t uid, const QByteArray& message) const
{
    if (!problem_.empty())
        return problem_;
    const std::string path = folder_ + '/' + std::to_string(uid);
    const std::string partial = path + ".part";
    ::unlink(partial.c_str());
    // O_EXCL needs the name to be free, which is why a .part file left by an interrupted run is
    // removed first.
    const FileDescriptor fd(
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return "cannot write " + partial + ": " + std::strerror(errno);
    qsizetype written = 0;
    while (written < message.size()) {
        const ssize_t n =
            ::write(fd.get(), message.constData() + written, std::size_t(message.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Taken before the unlink, which may change errno.
            const std::string why = std::strerror(errno);
            ::unlink(partial.c_str());
            return "cannot write " + partial + ": " + why;
        }
        written += n;
    }
    // The rename replaces the name in one step, so load doesn't see a half-written message under
    // it.
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(partial.c_str());
        return "cannot write " + path + ": " + why;
    }
    return {};
}
