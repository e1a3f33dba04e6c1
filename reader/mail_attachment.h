#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

// A file a mail carried beside its applications (a samples ZIP, a picture):
// any part that holds no application and is not the mail's own text.
struct Attachment {
    QString name;    // its file name, decoded; empty when it has none
    qint64 size = 0; // in bytes, its transfer encoding undone
    QString type;    // its content type, "application/zip"
    // Its content, its transfer encoding undone, when asked for to be saved:
    // in memory, or, sent larger than InMemoryAttachment, in a file of no
    // name (std::tmpfile, gone when closed), so that memory stays bounded;
    // `problem` says why neither when it could not be held.
    QByteArray bytes;
    std::shared_ptr<std::FILE> spooled;
    std::string problem;
};

inline constexpr qint64 InMemoryAttachment = 16 * 1024 * 1024;

// "samples.zip (12345 bytes, application/zip)"; "(no name)" for a part
// without a file name.
QString AttachmentText(const Attachment& attachment);
