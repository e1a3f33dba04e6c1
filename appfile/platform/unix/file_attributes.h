#pragma once

#include <string>
#include <sys/stat.h>

// What a replacement takes over from the file it replaces, so that it is
// never more open than the earlier file: its owner and group where the
// process may set them, its permission bits (never set-user-id, set-group-id
// or sticky), its access ACL, and its user extended attributes. `earlier` is
// the earlier file's stat. A failure that matters (the mode) throws
// FileFailure; where the ACL cannot be carried over, the file is left open
// to its owner only.
void TakeOverAttributes(int descriptor, const std::string& earlierPath, const struct stat& earlier);

// Whether the earlier file may be replaced: writable by this process, and
// not read-only to everyone (a privileged process could write any file; it
// still leaves a file nobody may write alone).
bool MayReplace(const std::string& path, const struct stat& earlier);
