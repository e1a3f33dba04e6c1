#pragma once

#include <QByteArrayView>

#include <functional>
#include <vector>

// Where the messages of a mail file lie, told from its lines alone; what
// each message holds is GMime's to read.
//
// An mbox (mboxo, mboxrd, mboxcl, mboxcl2, Thunderbird's "From - "): a
// "From " line starts a message only where it looks like a separator: at
// the start of the file, or after an empty line, with a sender and a date
// as mbox writers put them ("From anna@example.org Mon Dec 14 21:33:41
// 2026", "From - Mon Dec 14 21:33:41 2026"), followed by a header field.
// The empty line before a separator belongs to the mailbox, not to the
// message. A Content-Length that ends the message exactly at the file's end
// or at the next separator is followed, so that a body's own separator-like
// lines (mboxcl2 leaves them as they are) do not split it.
// MMDF: each message between two lines of four Control-A.
// Apple Mail's .emlx: its first line gives the message's length in bytes.
// A single message: a file that holds several without separators (as a
// delivery that leaves them out writes them) is split where, after an
// empty line, a header block of a delivered message begins: a trace field
// (Received, Return-Path, Delivered-To), From and Date, and not the content
// of a part (the paragraph before it is no part's header).

enum class ContentKind { Mbox, Mmdf, Emlx, Message, Other };

struct MessageRange {
    qint64 start = 0;     // the message's first byte, after any separator line
    qint64 end = 0;       // one past its last byte
    bool crlf = false;    // its lines end in CR LF
    bool escaped = false; // it holds ">From " lines that an mbox writer escaped
};

struct MailboxLayout {
    std::vector<MessageRange> messages; // none kept when they are handed on as found
    std::size_t count = 0;              // the messages found
    bool withoutSeparators = false;     // one "message" file held several
};

// Up to `size` bytes from `offset`; fewer only at the end.
using ReadAt = std::function<qsizetype(qint64 offset, char* buffer, qsizetype size)>;

MailboxLayout LayOut(const ReadAt& readAt, ContentKind kind);

// A message as soon as its end is known; false: no more are wanted.
using FoundMessage = std::function<bool(const MessageRange&)>;

// The same, each message handed to `found` in order instead of kept: an
// mbox's and MMDF's as the file is read, so that reading them can begin
// before the file's end is reached.
MailboxLayout LayOut(const ReadAt& readAt, ContentKind kind, const FoundMessage& found);

// A line that starts an mbox message as its writers put it, its line end cut.
bool LooksLikeSeparator(QByteArrayView line);

// "Name: value", the name printable ASCII without ':' or a space.
bool LooksLikeHeaderField(QByteArrayView line);

// ">From ", ">>From " ... with one '>' taken off each, as mboxrd readers do
// (for mboxo it gives what was written too).
QByteArray Unescaped(QByteArrayView message);
