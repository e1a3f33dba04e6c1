#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

struct _GMimeDataWrapper;

// A part's content as sent, where the message was parsed from memory: a
// view of the message's bytes (valid while they are) and its transfer
// encoding (a GMimeContentEncoding). nullopt where the content is not in
// memory or is uuencoded (GMime's filter finds the "begin" line itself):
// it is decoded GMime's own way.
struct SentContent {
    QByteArrayView bytes;
    int encoding = 0;
};
std::optional<SentContent> SentInMemory(_GMimeDataWrapper* content);

// The content with its transfer encoding undone by GMime's decoders, on the
// same blocks as GMime's own way feeds them, so that the bytes are the same;
// without GMime's memory stream, filter and filtered stream a part, and a
// thread other than the one that parsed the message may do it. Throws
// std::bad_alloc when the output cannot be held.
QByteArray DecodedSent(const SentContent& sent);

// The two at once; nullopt as SentInMemory.
std::optional<QByteArray> DecodedFromMemory(_GMimeDataWrapper* content);
