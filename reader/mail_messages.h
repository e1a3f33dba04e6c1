#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mail_attachment.h"
#include "mailbox_layout.h"

// Mail as it arrives: an mbox, or one message (a Maildir holds one per
// file). GMime parses the MIME structure, undoes the transfer encodings and
// decodes headers and file names; what is looked for here is the parts that
// hold an application.

inline constexpr int MaxPartDepth = 64; // multiparts nested deeper are not searched

// A part whose content carries an application's marks.
struct MailPart {
    QByteArray bytes;  // the content with its transfer encoding undone, charset untouched
    QString name;      // its file name, when it has one
    int number = 0;    // among the message's leaf parts, from 1
    QStringList notes; // how it was made ready: flowed text joined, a charset that lies
};

struct MailMessage {
    QString from;      // the first sender's address
    QString date;      // RFC 3339, empty when the message has no date
    qint64 time = 0;   // seconds since the epoch, when dated
    QString subject;   // decoded
    QString messageId; // without angle brackets
    std::vector<MailPart> parts;
    std::vector<Attachment> attachments; // the other files it carried
    QStringList notes;                   // what of the message was not searched
    qint64 end = 0;                      // one past its last byte in its file
};

// What a file's first bytes say it is: an mbox starts with a "From " line,
// MMDF with four Control-A, an .emlx with the message's length on a line of
// its own before the message, a message with header fields among which one
// every message has.
ContentKind KindOfContent(QByteArrayView head);

// Calls `each` for each message read: `number` counts them from 1 in a
// mailbox, and is 0 for a file that is one message. `fd` is not closed.
// A mailbox's messages are read by GMime on a thread of its own, one ahead
// of the one `each` handles on the calling thread; each message comes as
// plain data. `attachmentBytes`: each attachment's content comes too.
using EachMessage = std::function<void(MailMessage&&, int number)>;
struct MessagesRead {
    std::string problem;            // why some were not read, empty when none
    int count = 0;                  // messages found
    bool withoutSeparators = false; // a message file that held several
};
MessagesRead ReadMessages(int fd, ContentKind kind, const EachMessage& each,
                          bool attachmentBytes = false);
MessagesRead ReadMessages(QByteArrayView bytes, ContentKind kind, const EachMessage& each,
                          bool attachmentBytes = false);

// Whether bytes hold an application's marks (its title or its closing
// box's address line), and so are worth reading as one.
bool HasApplicationMarks(QByteArrayView bytes);
