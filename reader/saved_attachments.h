#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>

#include "input_files.h"

// --save-attachments DIR: the files mail carried beside its applications,
// saved in a folder of their own per mail under DIR. Nothing is written
// outside DIR, nothing existing is written over, no symbolic link is
// followed (DIR itself included), and every name is made safe first.
class AttachmentFolder {
public:
    // Opens DIR, making it (0700) when it is not there.
    explicit AttachmentFolder(const std::string& root);

    const std::string& problem() const { return problem_; }

    // A new folder in DIR named `name` (made safe; "name (2)" ... when the
    // name is taken), for one mail's files.
    struct Folder {
        FileDescriptor fd;
        std::string path; // DIR/name, for notes
        std::string problem;
    };
    Folder newFolder(const QString& name) const;

    // A new file in `folder` named `name` (made safe; "name (2).ext" ...
    // when taken), open for writing.
    struct File {
        FileDescriptor fd;
        std::string path;
        std::string problem;
    };
    static File newFile(const Folder& folder, const QString& name);
    // Writes `bytes` to `file`; empty when done, else why not.
    static std::string write(const File& file, QByteArrayView bytes);
    // Writes what `from` holds from its offset on to its end to `file`.
    static std::string write(const File& file, int from);

private:
    std::string root_;
    FileDescriptor fd_;
    std::string problem_;
};

// A name safe to make in a folder: no '/', no control character, not "."
// or "..", no leading dot or '-', at most 200 bytes of UTF-8; "attachment"
// when nothing is left.
QString SafeFileName(const QString& name);
