/*
 * Opens an iconv converter, runs it once over the whole input and cuts the output to the bytes
 * written.
 */
#include "glibc_iconv.h"

#include <QtGlobal>

#include <iconv.h>

#include <memory>

QByteArray ConvertWithIconv(const QByteArray& bytes, const char* from, const char* to)
{
    const std::unique_ptr<void, int (*)(iconv_t)> converter(iconv_open(to, from), iconv_close);
    if (converter.get() == reinterpret_cast<iconv_t>(-1))
        qFatal("iconv cannot convert from %s to %s", from, to);
    QByteArray in = bytes;
    // Four bytes out for each byte in is enough for UTF-8 from a one-byte encoding.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    if (iconv(converter.get(), &inAt, &inLeft, &outAt, &outLeft) == size_t(-1))
        qFatal("iconv cannot convert these bytes from %s to %s", from, to);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
