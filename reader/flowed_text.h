#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A text/plain body sent as format=flowed (RFC 3676) made fixed again: a
// line that ends in a space was broken by the sender and is joined to the
// next (its last space dropped when DelSp=yes), and the space a sender
// stuffed before a line that began with a space (or "From ", or ">") is
// taken off. Line ends stay as they were.
QByteArray Unflowed(QByteArrayView bytes, bool delSp);
