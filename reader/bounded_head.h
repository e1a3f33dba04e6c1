#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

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
