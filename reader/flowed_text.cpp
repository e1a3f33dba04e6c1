/*
 * Copies the body line by line, leaving out the line end after a soft break so that the next line
 * joins on.
 */
#include "flowed_text.h"

QByteArray Unflowed(QByteArrayView bytes, bool delSp)
{
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        const bool ended = end >= 0;
        if (!ended)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(at, end - at);
        const bool crlf = line.endsWith('\r');
        if (crlf)
            line.chop(1);
        at = ended ? end + 1 : end;

        if (line.startsWith(' '))
            line = line.sliced(1);
        // "-- " is the signature's separator, never a soft break.
        const bool soft = line.endsWith(' ') && line != "-- " && ended;
        if (soft && delSp)
            line.chop(1);
        out.append(line);
        // "ab " before "cd" gives "ab cd", or "abcd" with delSp; an unended last line keeps its
        // space.
        if (!soft && ended)
            out.append(crlf ? "\r\n" : "\n");
    }
    return out;
}
