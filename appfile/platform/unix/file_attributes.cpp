#include "file_attributes.h"

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "file_failure.h"

namespace {

constexpr const char* AccessAcl = "system.posix_acl_access";

// The value of an extended attribute of `path`; false when it has none.
bool ReadAttribute(const std::string& path, const char* name, std::vector<char>& value)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(std::size_t(size));
        const ssize_t read = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (read >= 0) {
            value.resize(std::size_t(read));
            return true;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return false;
    }
    return false;
}

std::vector<std::string> AttributeNames(const std::string& path)
{
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t read = ::listxattr(path.c_str(), list.data(), list.size());
    std::vector<std::string> names;
    for (ssize_t at = 0; at < read;) {
        const std::string name(list.data() + at);
        at += ssize_t(name.size()) + 1;
        names.push_back(name);
    }
    return names;
}

void CopyUserAttributes(int descriptor, const std::string& earlierPath)
{
    std::vector<char> value;
    for (const std::string& name : AttributeNames(earlierPath))
        if (std::string_view(name).starts_with("user.") &&
            ReadAttribute(earlierPath, name.c_str(), value))
            ::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0); // best effort
}

void SetMode(int descriptor, mode_t mode)
{
    if (::fchmod(descriptor, mode) != 0)
        throw FileFailure::inOut(errno);
}

} // namespace

void TakeOverAttributes(int descriptor, const std::string& earlierPath, const struct stat& earlier)
{
    // Owner and group first: a change of owner clears set-id bits, and the
    // mode below is set for the group the file really has.
    if (::fchown(descriptor, earlier.st_uid, earlier.st_gid) != 0) [[maybe_unused]]
        const int ignored = ::fchown(descriptor, uid_t(-1), earlier.st_gid);
    struct stat now {};
    if (::fstat(descriptor, &now) != 0)
        throw FileFailure::inOut(errno);
    const bool sameGroup = now.st_gid == earlier.st_gid;
    mode_t mode = earlier.st_mode & 0777;
    if (!sameGroup)
        mode &= ~mode_t(0070); // the earlier group's rights are not another group's

    // A folder's default ACL gave the new file an ACL of its own: the earlier
    // file's, or none, takes its place.
    const bool inheritedGone =
        ::fremovexattr(descriptor, AccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
    SetMode(descriptor, mode);
    std::vector<char> acl;
    if (ReadAttribute(earlierPath, AccessAcl, acl)) {
        // Its group entry is for the earlier file's group: only onto the same.
        if (!sameGroup || ::fsetxattr(descriptor, AccessAcl, acl.data(), acl.size(), 0) != 0)
            SetMode(descriptor, mode & 0700);
    } else if (!inheritedGone) {
        SetMode(descriptor, mode & 0700);
    }
    CopyUserAttributes(descriptor, earlierPath);
}

bool MayReplace(const std::string& path, const struct stat& earlier)
{
    return (earlier.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}
