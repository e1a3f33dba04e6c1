#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

// Which file was written, as the file system names it: a later look by
// path may find another file put in its place. On Linux the device and the
// inode; on Windows the volume's serial number and the file's index.
struct WrittenFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Writes `bytes` as the file `name` in `directory`, all or nothing: they go
// to a temporary file beside it, which replaces the file only once every
// byte is on disk. A failure leaves any earlier file as it was, leaves no
// temporary file behind and throws FileFailure. A read-only file, or one
// another program holds open against writers, is never replaced.
//
// On Linux (platform/unix/replace_file_unix.cpp): a replacement keeps what
// the earlier file had: owner and group where the process may set them, the
// permission bits (never a set-id bit), the ACL and the user attributes; it
// is never more open than the earlier file. A new file gets what any newly
// created file there gets. A file nobody may write is never replaced, not
// even by root.
//
// Where the directory takes no new file (read-only, or out of inodes) but
// the existing file is a regular file we may write, it is rewritten in
// place instead. Symlinks, FIFOs, devices and directories are never opened
// for that. The space the new text needs is reserved before any byte
// changes, so a full disk, a quota or a file-size limit still leaves the
// earlier file byte for byte as it was. What the in-place path cannot
// promise: a disk that fails, or a machine that loses power, in the middle
// of the write leaves a mix of old and new bytes; so can a copy-on-write
// file system (btrfs, ZFS) that runs out of space while overwriting blocks
// it had reserved.
//
// On Windows (platform/windows/replace_file_win.cpp): the temporary file is
// created new and written through, flushed, and then takes the earlier
// file's place by ReplaceFileW, which keeps its security descriptor,
// attributes and streams, or by a write-through move where there is none.
//
// Gives the file it wrote, from its own descriptor or handle.
WrittenFile ReplaceFile(const std::string& directory, const std::string& name,
                        const QByteArray& bytes);
