#pragma once

#include <QByteArray>

#include <optional>

struct _GMimeDataWrapper;

// A part's content with its transfer encoding undone, decoded straight from
// the bytes as sent where the message was parsed from memory: GMime's own
// way builds a memory stream, a filter and a filtered stream for each part
// and grows its output as it goes. The bytes are GMime's decoders' on the
// same blocks as its own way feeds them, so the result is the same.
// nullopt where the content is not in memory or is uuencoded (GMime's
// filter finds the "begin" line itself): decode it GMime's own way.
// Throws std::bad_alloc when the output cannot be held.
std::optional<QByteArray> DecodedFromMemory(_GMimeDataWrapper* content);
