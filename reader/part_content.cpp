#include <gmime/gmime.h>

#include "part_content.h"

#include <algorithm>
#include <cstring>

std::optional<QByteArray> DecodedFromMemory(GMimeDataWrapper* content)
{
    GMimeStream* stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    if (!stream || !GMIME_IS_STREAM_MEM(stream))
        return std::nullopt;
    const GByteArray* buffer = GMIME_STREAM_MEM(stream)->buffer;
    if (!buffer)
        return std::nullopt;
    // What a read of the stream from its start gives.
    const gint64 length = gint64(buffer->len);
    const gint64 end = stream->bound_end < 0 ? length : std::min(stream->bound_end, length);
    const gint64 start = std::clamp<gint64>(stream->bound_start, 0, end);
    const char* sent = reinterpret_cast<const char*>(buffer->data) + start;
    const auto size = std::size_t(end - start);

    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (encoding == GMIME_CONTENT_ENCODING_UUENCODE)
        return std::nullopt;
    if (encoding != GMIME_CONTENT_ENCODING_BASE64 &&
        encoding != GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE)
        return QByteArray(sent, qsizetype(size));

    GMimeEncoding decoder;
    g_mime_encoding_init_decode(&decoder, encoding);
    // Base64 gives at most 3 bytes for 4; quoted-printable no more than it
    // reads; each step may give out what the step before held back.
    const std::size_t most =
        encoding == GMIME_CONTENT_ENCODING_BASE64 ? size / 4 * 3 + 3 : size + 2;
    QByteArray decoded(qsizetype(most), Qt::Uninitialized);
    // The blocks GMime copies one stream to another in.
    constexpr std::size_t Block = 4096;
    std::size_t written = 0;
    for (std::size_t at = 0; at < size; at += Block)
        written += g_mime_encoding_step(&decoder, sent + at, std::min(Block, size - at),
                                        decoded.data() + written);
    written += g_mime_encoding_flush(&decoder, nullptr, 0, decoded.data() + written);
    decoded.truncate(qsizetype(written));
    return decoded;
}
