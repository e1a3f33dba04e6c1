#include "bounded_head.h"

#include <algorithm>
#include <array>

namespace {

// Where the head ends (one past its empty line, or the end of `bytes`), and
// whether a field of it is over the bound. `complete`: `bytes` holds the
// whole message, so a head without an empty line ends with it.
struct HeadScan {
    qsizetype end = -1; // -1: not within `bytes`
    bool overlong = false;
};

HeadScan ScanHead(QByteArrayView bytes, bool complete)
{
    HeadScan scan;
    qsizetype field = 0;  // where the current field starts
    qsizetype ending = 0; // the line end of the line before, in bytes
    const auto ends = [&](qsizetype at) {
        scan.overlong = scan.overlong || at - field - ending > MaxHeaderField;
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', at);
        const qsizetype lineEnd = newline < 0 ? bytes.size() : newline + 1;
        const QByteArrayView line = bytes.sliced(at, lineEnd - at);
        if (line == "\n" || line == "\r\n") {
            ends(at);
            scan.end = lineEnd;
            return scan;
        }
        if (line.front() != ' ' && line.front() != '\t') {
            ends(at);
            field = at;
        }
        if (newline < 0 && !complete)
            return scan; // the line goes on past these bytes
        ending = line.endsWith("\r\n") ? 2 : line.endsWith('\n') ? 1 : 0;
        at = lineEnd;
    }
    ends(bytes.size());
    if (complete)
        scan.end = bytes.size();
    return scan;
}

// The head with each field over the bound cut at it (at a character, not
// inside a UTF-8 sequence), its line end kept.
BoundedHead Cut(QByteArrayView head)
{
    BoundedHead bounded;
    bounded.headSize = head.size();
    qsizetype at = 0;
    while (at < head.size()) {
        // One field: its first line and the folded ones after it.
        qsizetype end = at;
        do {
            const qsizetype newline = head.indexOf('\n', end);
            end = newline < 0 ? head.size() : newline + 1;
        } while (end < head.size() && (head[end] == ' ' || head[end] == '\t'));
        const QByteArrayView field = head.sliced(at, end - at);
        const qsizetype ending = field.endsWith("\r\n") ? 2 : field.endsWith('\n') ? 1 : 0;
        if (field.size() - ending <= MaxHeaderField) {
            bounded.head += field;
        } else {
            qsizetype keep = MaxHeaderField;
            while (keep > 0 && (static_cast<unsigned char>(field[keep]) & 0xC0) == 0x80)
                --keep;
            QByteArray kept = field.first(keep).toByteArray();
            kept.replace('\r', ' ').replace('\n', ' '); // one line now, unfolded
            bounded.head += kept + (field.endsWith("\r\n") ? "\r\n" : "\n");
            const qsizetype colon = field.indexOf(':');
            bounded.cut << QString::fromLatin1(field.first(
                colon > 0 && colon < 80 ? colon : std::min<qsizetype>(field.size(), 20)));
        }
        at = end;
    }
    return bounded;
}

} // namespace

std::optional<BoundedHead> CutLongFields(QByteArrayView bytes)
{
    const HeadScan scan = ScanHead(bytes, true);
    if (!scan.overlong)
        return std::nullopt;
    return Cut(bytes.first(scan.end));
}

std::optional<BoundedHead> CutLongFields(const ReadAt& readAt, qint64 start, qint64 end)
{
    // The head is read a piece at a time while no field is over the bound;
    // only a head that must be cut is read whole. Most heads fit a first,
    // small piece, read onto the stack.
    std::array<char, 8 * 1024> first{};
    if (const qsizetype got = readAt(
            start, first.data(), qsizetype(std::min<qint64>(qint64(first.size()), end - start)));
        got > 0) {
        const HeadScan scan = ScanHead(QByteArrayView(first.data(), got), start + got >= end);
        if (scan.end >= 0 && !scan.overlong)
            return std::nullopt;
    }
    constexpr qsizetype Piece = 4 * MaxHeaderField;
    QByteArray bytes;
    // Appends the next piece from `at`; what was read, 0 or less at the end.
    const auto append = [&](qint64 at) {
        const qsizetype want = qsizetype(std::min<qint64>(Piece, end - at));
        const qsizetype old = bytes.size();
        bytes.resize(old + want);
        const qsizetype got = readAt(at, bytes.data() + old, want);
        bytes.resize(old + std::max<qsizetype>(got, 0));
        return got;
    };
    for (qint64 at = start; at < end;) {
        const qsizetype got = append(at);
        if (got <= 0)
            break;
        at += got;
        const HeadScan scan = ScanHead(bytes, at >= end);
        if (scan.end >= 0 || scan.overlong)
            break;
    }
    HeadScan scan = ScanHead(bytes, start + bytes.size() >= end);
    if (!scan.overlong)
        return std::nullopt;
    // The whole head, then: read on to its empty line.
    for (qint64 at = start + bytes.size(); scan.end < 0 && at < end;) {
        const qsizetype got = append(at);
        if (got <= 0)
            break;
        at += got;
        scan = ScanHead(bytes, at >= end);
    }
    return Cut(scan.end >= 0 ? QByteArrayView(bytes).first(scan.end) : QByteArrayView(bytes));
}

QString CutNote(const BoundedHead& bounded)
{
    return QStringLiteral("header field %1 over %2 KiB as sent: cut there")
        .arg(bounded.cut.join(QStringLiteral(", ")))
        .arg(MaxHeaderField / 1024);
}
