#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "mail_attachment.h"
#include "mail_messages.h"

// A message's leaf parts as the walk of its MIME tree finds them, and what
// each is: a part that holds an application, another file it carried, or
// neither. A leaf whose content lies in memory is decided later, from a
// copy of its content as sent and what its head says, so that decoding it
// and looking in it need no GMime object: the thread that handles the
// message does that while GMime parses the next on its own.

// What deciding a leaf needs of its head, read off it by GMime.
struct LeafHead {
    int number = 0;          // among the message's leaves, from 1
    bool flowed = false;     // text/plain; format=flowed
    bool delSp = false;      // and DelSp=yes
    QByteArray charset;      // its charset parameter as sent; null when it has none
    QString name;            // its file name, decoded; empty when it has none
    bool attachment = false; // a file it carried, when it holds no application
    QString type;            // its content type, "application/zip", for an attachment
};

// A leaf's content as sent, in a transfer encoding (a GMimeContentEncoding).
struct SentLeaf {
    LeafHead head;
    QByteArray sent;
    int encoding = 0;
};

struct FoundLeaf {
    int alternative = -1; // the multipart/alternative it sits directly in, numbered; -1: none
    bool html = false;    // text/html
    std::optional<MailPart> part;         // decided: it holds an application
    std::optional<Attachment> attachment; // decided: a file it carried
    std::optional<SentLeaf> undecided;    // to be decided
};

// The leaf as a part of an application, from its content with its transfer
// encoding undone: flowed text joined, a charset that lies noted; nullopt
// when it holds no application.
std::optional<MailPart> ApplicationOf(const QByteArray& decoded, const LeafHead& head);

// The message's parts and attachments from its leaves, in their order, the
// undecided ones decided (`attachmentBytes`: an attachment's content kept).
// An HTML part that stands beside another rendering of the same text
// (multipart/alternative, as web mail sends a paste) is passed by when that
// other one holds the application: it is the same application, marked up.
// Throws std::bad_alloc when a content cannot be held.
void DecideLeaves(std::vector<FoundLeaf>& leaves, MailMessage& message, bool attachmentBytes);
