#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// A file a mail carried beside its applications (a samples ZIP, a picture):
// any part that holds no application and is not the mail's own text.
struct Attachment {
    QString name;    // its file name, decoded; empty when it has none
    qint64 size = 0; // in bytes, its transfer encoding undone
    QString type;    // its content type, "application/zip"
    // Its content, its transfer encoding undone, when asked for to be saved;
    // `problem` says why not when it could not be held.
    QByteArray bytes;
    std::string problem;
};

// "samples.zip (12345 bytes, application/zip)"; "(no name)" for a part
// without a file name.
QString AttachmentText(const Attachment& attachment);
