/*
 * Gets at a message part's content directly in the memory GMime parsed it from, and undoes its
 * transfer encoding into one buffer. SentInMemory finds the bytes without copying them,
 * DecodedSent turns them into an array of its own, and DecodedFromMemory runs one after the other.
 * The view between the two steps only borrows the message's buffer, so decoding must come before
 * that buffer goes.
 */
#include <gmime/gmime.h>

#include "part_content.h"

#include <algorithm>
#include <cstring>

std::optional<SentContent> SentInMemory(GMimeDataWrapper* content)
{
    GMimeStream* stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    if (!stream || !GMIME_IS_STREAM_MEM(stream))
        return std::nullopt;
    const GByteArray* buffer = GMIME_STREAM_MEM(stream)->buffer;
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (!buffer || encoding == GMIME_CONTENT_ENCODING_UUENCODE)
        return std::nullopt;
    // What a read of the stream from its start gives.
    const gint64 length = gint64(buffer->len);
    // A negative bound_end means no bound. In a buffer of 300 bytes, bounds of 100 and -1 give the
    // 200 bytes from 100 on. Clamping start to end keeps the length from going negative.
    const gint64 end = stream->bound_end < 0 ? length : std::min(stream->bound_end, length);
    const gint64 start = std::clamp<gint64>(stream->bound_start, 0, end);
    return SentContent{
        QByteArrayView(reinterpret_cast<const char*>(buffer->data) + start, qsizetype(end - start)),
        int(encoding)};
}

QByteArray DecodedSent(const SentContent& sent)
{
    const auto encoding = GMimeContentEncoding(sent.encoding);
    // The other encodings leave the bytes as they are, so a copy is enough.
    if (encoding != GMIME_CONTENT_ENCODING_BASE64 &&
        encoding != GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE)
        return sent.bytes.toByteArray();
    const char* const bytes = sent.bytes.data();
    const auto size = std::size_t(sent.bytes.size());
    GMimeEncoding decoder;
    g_mime_encoding_init_decode(&decoder, encoding);
    // Base64 gives at most 3 bytes for 4; quoted-printable no more than it
    // reads; each step may give out what the step before held back.
    const std::size_t most =
        encoding == GMIME_CONTENT_ENCODING_BASE64 ? size / 4 * 3 + 3 : size + 2;
    // Ten bytes of base64 get room for 10 / 4 * 3 + 3 = 9. The array is not filled first;
    // truncate() below cuts off what was never written.
    QByteArray decoded(qsizetype(most), Qt::Uninitialized);
    // The blocks GMime copies one stream to another in.
    constexpr std::size_t Block = 4096;
    std::size_t written = 0;
    // The decoder carries its state from block to block, so a base64 group or an =XX escape may be
    // split between two. 5000 bytes go in as 4096 and 904.
    for (std::size_t at = 0; at < size; at += Block)
        written += g_mime_encoding_step(&decoder, bytes + at, std::min(Block, size - at),
                                        decoded.data() + written);
    written += g_mime_encoding_flush(&decoder, nullptr, 0, decoded.data() + written);
    decoded.truncate(qsizetype(written));
    return decoded;
}

std::optional<QByteArray> DecodedFromMemory(GMimeDataWrapper* content)
{
    const std::optional<SentContent> sent = SentInMemory(content);
    // nullopt means the content could not be taken from memory; empty content gives an empty array
    // instead.
    if (!sent)
        return std::nullopt;
    return DecodedSent(*sent);
}
