#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Application files and standard input are read whole; anything larger is
// refused before it is read. Mailboxes are read message by message.
inline constexpr std::int64_t MaxAppFileSize = 64 * 1024 * 1024;
inline constexpr char StandardInputName[] = "-";

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct LoadedFile {
    std::optional<QByteArray> bytes; // when it could be read
    std::string problem;             // why not
};

// The files an argument names: "-" for standard input; for a Maildir (a
// directory with cur/ and new/) the messages in cur/ then new/ (and those
// moved into cur/ while new/ was listed); for another directory every entry
// directly inside it; or the argument itself. Names that start with a dot
// are left out; entries come in byte order of their names, an MH folder's
// numbered messages in the order of their numbers. A directory that cannot
// be listed gives `problem`.
// `folders` are the mail folders a directory holds beside its files, to be
// read after them: a Maildir++ tree's dot folders (".Applications") and
// KMail's ".NAME.directory" folders of subfolders.
struct ArgumentFiles {
    std::vector<std::string> paths;
    std::vector<std::string> folders;
    std::string problem;
    bool directory = false; // the argument is a directory: its entries were listed
    bool maildir = false;   // ... and a Maildir
};
ArgumentFiles FilesOf(const std::string& argument);

// Where a Maildir's message listed at `path` (FOLDER/new/NAME or
// FOLDER/cur/NAME) is now, when it is gone from there: a mail program moves
// it from new/ to cur/, or renames it in cur/ for its flags, keeping the
// unique part of its name (up to the ':'). Empty when it is nowhere.
std::string MovedMaildirMessage(const std::string& path);

// Whether `path` is a directory holding cur/ and new/.
bool IsMaildir(const std::string& path);

// Whether `path` names a directory (after symbolic links).
bool IsDirectory(const std::string& path);

// What tells one directory from another (device and inode, after symbolic
// links), so that a folder reached twice is read once; 0, 0 when unknown.
std::pair<std::uint64_t, std::uint64_t> DirectoryIdentity(const std::string& path);

// A regular file opened for reading: looked at before it is opened (opening
// a FIFO or a device may block or do something of its own), opened without
// blocking and looked at again once open.
struct OpenedFile {
    FileDescriptor fd;
    std::int64_t size = 0;
    std::string problem; // why it was not opened
};
OpenedFile OpenRegularFile(const std::string& path);

// Up to `limit` bytes of a file from its start, without moving its offset.
QByteArray HeadOf(int fd, qsizetype limit);

// Reads from the descriptor until its end, up to MaxAppFileSize.
LoadedFile ReadWhole(int fd, std::int64_t sizeHint);

// Reads a regular file, or standard input for "-", up to MaxAppFileSize.
LoadedFile LoadFile(const std::string& path);

// The line for a file over MaxAppFileSize, `size` bytes (0: unknown).
std::string TooLarge(std::int64_t size);
