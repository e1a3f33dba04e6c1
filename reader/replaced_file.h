#pragma once

#include <string>
#include <vector>

#include "input_files.h"

// A file the reader writes (the workbook): never one of its inputs, never
// written in place. What is written goes to a new file beside it, which
// takes the target's name only once it is complete and on disk, so that a
// full disk, a failure or an interrupted run leaves the earlier file as it
// was.

// Why `target` may not be written, before anything is read; empty when it
// may. Refused: a directory, a FIFO, a device or a socket (never opened);
// the same file (device and inode) as one of `inputs` ("-" is standard
// input); an existing non-empty file that is not a workbook, unless `force`.
// A symbolic link is not followed: the link itself is replaced.
std::string RefusedOutput(const std::string& target, const std::vector<std::string>& inputs,
                          bool force);

// Whether the open file is an XLSX workbook (a ZIP that holds xl/workbook.xml).
bool IsWorkbook(int fd);

class ReplacedFile {
public:
    // Makes the new file in the target's folder, readable and writable by
    // its owner only, with a name of its own.
    explicit ReplacedFile(std::string target);
    // Removes the new file when it was not committed.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Why the new file could not be made; empty when it was.
    const std::string& problem() const { return problem_; }
    // The new file's name, to write it by.
    const std::string& path() const { return path_; }

    // Gives the new file the rights the file it replaces had (0666 less the
    // umask for a new one), puts it on disk and renames it over the target.
    // Empty when done, else why not (and the target is left as it was).
    std::string commit();

private:
    std::string target_;
    std::string path_;
    FileDescriptor fd_;
    std::string problem_;
    bool committed_ = false;
};
