#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Files are read whole; anything larger is refused before it is read.
inline constexpr std::int64_t MaxAppFileSize = 64 * 1024 * 1024;
inline constexpr char StandardInputName[] = "-";

struct LoadedFile {
    std::optional<QByteArray> bytes; // when it could be read
    std::string problem;             // why not
};

// The files an argument names: "-" for standard input, a directory's *.app
// entries (not those whose name starts with a dot) in byte order of their
// names, or the argument itself. A directory that cannot be listed gives
// `problem`; one without *.app files gives an empty list.
struct ArgumentFiles {
    std::vector<std::string> paths;
    std::string problem;
};
ArgumentFiles FilesOf(const std::string& argument);

// Reads a regular file, or standard input for "-", up to MaxAppFileSize.
// FIFOs, devices, sockets and directories are refused without opening them
// or reading from them; a file is opened without blocking and checked again
// once open.
LoadedFile LoadFile(const std::string& path);
