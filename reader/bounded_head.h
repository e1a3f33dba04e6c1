#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "mailbox_layout.h"

// A message's head (its header fields, up to the first empty line) made
// safe to decode: GMime takes some 64 times a field's size to decode an
// unstructured one word by word, so that a Subject of 12.5 million words in
// a 25 MB message would take 1.5 GB. A field over MaxHeaderField bytes, as
// sent with its folded lines, is cut there and named.

inline constexpr qsizetype MaxHeaderField = 64 * 1024;

struct BoundedHead {
    QByteArray head;     // the head with the long fields cut, its empty line kept
    qint64 headSize = 0; // the bytes of the head as sent, empty line included
    QStringList cut;     // the names of the fields cut, as sent
};

// The head of the message `bytes` starts with, when a field of it is over
// the bound; nullopt when none is (the message is read as it is).
std::optional<BoundedHead> CutLongFields(QByteArrayView bytes);

// The same for a message at [start, end) of a file read through `readAt`:
// the head is scanned in pieces and held whole only when it must be cut.
std::optional<BoundedHead> CutLongFields(const ReadAt& readAt, qint64 start, qint64 end);

// The note for a message whose head was cut.
QString CutNote(const BoundedHead& bounded);

// The same bound on the heads of a message's parts. Parts are found as a
// MIME parser finds them: after a line of a boundary that a multipart's
// Content-Type names ("--" and it, then only white space), up to that
// boundary's end line or that of a multipart around it. A part's head ends
// at its empty line, at a boundary's line, or at a line that is no header
// field (where its content starts).

// A part's head with a field over the bound.
struct CutPartHead {
    qint64 start = 0;    // where the head starts, as sent
    BoundedHead bounded; // its cut; bounded.headSize: its bytes as sent
    bool multipart = false;
};

// The boundary a Content-Type field's value names when it is a multipart's
// (the value as sent, folded lines and all); nullopt when it is none.
using BoundaryOf = std::function<std::optional<QByteArray>(QByteArrayView value)>;

// The heads of the parts of the message at [start, end) that have a field
// over the bound, in the message's order. The message's own head is read
// for its Content-Type (as cut, when it must be), not cut here.
std::vector<CutPartHead> CutLongPartFields(const ReadAt& readAt, qint64 start, qint64 end,
                                           const BoundaryOf& boundaryOf);
