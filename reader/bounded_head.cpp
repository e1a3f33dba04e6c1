#include "bounded_head.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// What is kept of a field over the bound: its bytes up to it (at a
// character, not inside a UTF-8 sequence), on one line now, unfolded.
QByteArray Kept(QByteArrayView field)
{
    qsizetype keep = MaxHeaderField;
    while (keep > 0 && (static_cast<unsigned char>(field[keep]) & 0xC0) == 0x80)
        --keep;
    QByteArray kept = field.first(keep).toByteArray();
    kept.replace('\r', ' ').replace('\n', ' ');
    return kept;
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
            bounded.head += Kept(field) + (field.endsWith("\r\n") ? "\r\n" : "\n");
            const qsizetype colon = field.indexOf(':');
            bounded.cut << QString::fromLatin1(field.first(
                colon > 0 && colon < 80 ? colon : std::min<qsizetype>(field.size(), 20)));
        }
        at = end;
    }
    return bounded;
}

// The bytes of a message up to `end`, read through `readAt` a window at a
// time: a head or a line is never held whole for being looked at.
class Window {
public:
    Window(const ReadAt& readAt, qint64 end) : readAt_(readAt), end_(end) {}

    qint64 end() const { return end_; }

    // The bytes from `at` on that the window holds: at least `want` of them
    // where the message has them; none at its end or where it cannot be read.
    // Valid until the next call.
    QByteArrayView from(qint64 at, qsizetype want)
    {
        want = qsizetype(std::min<qint64>({want, end_ - at, qint64(bytes_.size())}));
        if (want <= 0)
            return {};
        if (at < start_ || at + want > start_ + held_) {
            held_ = std::max<qsizetype>(
                readAt_(at, bytes_.data(),
                        qsizetype(std::min<qint64>(qint64(bytes_.size()), end_ - at))),
                0);
            start_ = at;
        }
        return QByteArrayView(bytes_.data(), held_).sliced(at - start_);
    }

private:
    const ReadAt& readAt_;
    qint64 end_;
    qint64 start_ = 0;
    qsizetype held_ = 0;
    std::array<char, 32 * 1024> bytes_; // not cleared: only what was read is looked at
};

// Where the line at `at` ends (one past its LF, or the message's end), and
// the bytes of its line end.
struct LineEnd {
    qint64 end = 0;
    int ending = 0;
};

LineEnd EndOfLine(Window& window, qint64 at)
{
    bool cr = false; // the byte before the window's first was a CR
    for (qint64 from = at;;) {
        const QByteArrayView bytes = window.from(from, 1);
        if (bytes.isEmpty())
            return {from, 0};
        if (const qsizetype lf = bytes.indexOf('\n'); lf >= 0)
            return {from + lf + 1, (lf > 0 ? bytes[lf - 1] == '\r' : cr) ? 2 : 1};
        cr = bytes.back() == '\r';
        from += bytes.size();
    }
}

// The start of the first line from the line at `at` on that starts with
// "--" (a boundary's line can be no other), or the message's end. Found by
// its dashes, which base64 has none of.
qint64 NextDashLine(Window& window, qint64 at)
{
    for (qint64 from = at;;) {
        const QByteArrayView bytes = window.from(from, 3);
        if (from == at && bytes.startsWith("--"))
            return at;
        if (bytes.size() < 3)
            return window.end();
        // A dash after a line end, a dash after it; the window's first byte
        // was looked at in the window before, or is `at`'s.
        const char* const data = bytes.data();
        for (const char* dash = data + 1;
             (dash = static_cast<const char*>(
                  std::memchr(dash, '-', std::size_t(bytes.size() - (dash - data))))) != nullptr;
             ++dash)
            if (dash[-1] == '\n' && dash + 1 < data + bytes.size() && dash[1] == '-')
                return from + (dash - data);
        from += bytes.size() - 2; // a line's "--" may start in the last two
    }
}

// The boundary whose line the line at `at` is: its place in `boundaries`
// ("--" and the boundary each, the innermost last), and whether it is the
// end line ("--" after it). A line of over 4 KiB is taken for none.
struct BoundaryLine {
    int index = -1;
    bool last = false;
};

BoundaryLine BoundaryAt(Window& window, qint64 at, const std::vector<QByteArray>& boundaries)
{
    constexpr qsizetype Longest = 4096;
    QByteArrayView line = window.from(at, Longest);
    if (!line.startsWith("--"))
        return {};
    if (const qsizetype lf = line.indexOf('\n'); lf >= 0)
        line = line.first(lf);
    else if (at + line.size() < window.end())
        return {};
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (int i = int(boundaries.size()) - 1; i >= 0; --i) {
        if (!line.startsWith(boundaries.at(std::size_t(i))))
            continue;
        QByteArrayView rest = line.sliced(boundaries.at(std::size_t(i)).size());
        const bool last = rest.startsWith("--");
        if (last)
            rest = rest.sliced(2);
        if (std::all_of(rest.begin(), rest.end(), space))
            return {i, last};
    }
    return {};
}

// A line that starts a header field: a name of printable ASCII but ':',
// then a colon (within the line's first bytes given).
bool StartsField(QByteArrayView first)
{
    const qsizetype colon = first.indexOf(':');
    return colon > 0 && std::all_of(first.begin(), first.begin() + colon,
                                    [](char c) { return c > ' ' && c <= '~'; });
}

// A head as scanned: where it ends (one past its empty line, or where its
// content starts), whether a field of it is over the bound, and the value
// of its first Content-Type field as a parser is given it (cut, when over).
struct ScannedHead {
    qint64 end = 0;
    bool overlong = false;
    std::optional<QByteArray> contentType;
};

// The head at `at`. A message's own (`part` false) ends only at its empty
// line; a part's also at a boundary's line or a line that is no field.
ScannedHead ScanHeadAt(Window& window, qint64 at, const std::vector<QByteArray>& boundaries,
                       bool part)
{
    static constexpr QByteArrayView TypeName = "content-type:";
    ScannedHead head;
    qint64 field = at;  // where the current field starts
    int ending = 0;     // the line end of the line before
    bool typed = false; // the current field is the first Content-Type
    QByteArray type;    // its bytes, up to one past the bound
    const auto ends = [&](qint64 pos) {
        const qint64 size = pos - field - ending;
        head.overlong = head.overlong || size > MaxHeaderField;
        if (!typed)
            return;
        const QByteArray value = size > MaxHeaderField ? Kept(type) : type.first(qsizetype(size));
        head.contentType = value.sliced(value.indexOf(':') + 1);
        typed = false;
    };
    qint64 pos = at;
    while (pos < window.end()) {
        const QByteArrayView first = window.from(pos, 1024);
        if (first.isEmpty())
            break;
        if (first.startsWith("\n") || first.startsWith("\r\n")) {
            ends(pos);
            head.end = pos + (first.front() == '\r' ? 2 : 1);
            return head;
        }
        if (first.front() != ' ' && first.front() != '\t') {
            const bool isType = !head.contentType && !typed &&
                                QByteArrayView(first)
                                        .first(std::min(first.size(), TypeName.size()))
                                        .compare(TypeName, Qt::CaseInsensitive) == 0;
            if (part && (!StartsField(first) || BoundaryAt(window, pos, boundaries).index >= 0)) {
                ends(pos);
                head.end = pos;
                return head;
            }
            ends(pos);
            field = pos;
            typed = isType;
        } else if (part && pos == at) {
            head.end = pos; // a folded line cannot come first: no head
            return head;
        }
        const LineEnd line = EndOfLine(window, pos);
        if (typed && type.size() <= MaxHeaderField) {
            // The field's bytes up to one past the bound.
            for (qint64 from = pos; from < line.end && type.size() <= MaxHeaderField;) {
                const QByteArrayView bytes = window.from(from, 1);
                if (bytes.isEmpty())
                    break;
                const auto take = qsizetype(std::min<qint64>(bytes.size(), line.end - from));
                type += bytes.first(std::min(take, MaxHeaderField + 1 - type.size()));
                from += take;
            }
        }
        ending = line.ending;
        pos = line.end;
    }
    ends(pos);
    head.end = pos;
    return head;
}

} // namespace

// A field is never larger than the message it is in: a message of no more
// than the bound has none to cut, and is not scanned.

std::optional<BoundedHead> CutLongFields(QByteArrayView bytes)
{
    if (bytes.size() <= MaxHeaderField)
        return std::nullopt;
    const HeadScan scan = ScanHead(bytes, true);
    if (!scan.overlong)
        return std::nullopt;
    return Cut(bytes.first(scan.end));
}

std::optional<BoundedHead> CutLongFields(const ReadAt& readAt, qint64 start, qint64 end)
{
    if (end - start <= MaxHeaderField)
        return std::nullopt;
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

std::vector<CutPartHead> CutLongPartFields(const ReadAt& readAt, qint64 start, qint64 end,
                                           const BoundaryOf& boundaryOf)
{
    std::vector<CutPartHead> cut;
    if (end - start <= MaxHeaderField)
        return cut;
    Window window(readAt, end);
    std::vector<QByteArray> boundaries; // "--" and each, the innermost last
    // Enters the multipart a head heads, if it is one.
    const auto enters = [&](const ScannedHead& head) {
        // Only a multipart's type is read for its boundary.
        const bool multipart =
            head.contentType && QLatin1StringView(*head.contentType)
                                    .contains(QLatin1StringView("multipart"), Qt::CaseInsensitive);
        const auto boundary = multipart ? boundaryOf(*head.contentType) : std::nullopt;
        if (boundary)
            boundaries.push_back("--" + *boundary);
        return boundary.has_value();
    };
    const ScannedHead own = ScanHeadAt(window, start, boundaries, false);
    enters(own);
    for (qint64 at = own.end; at < end && !boundaries.empty();) {
        at = NextDashLine(window, at);
        if (at >= end)
            break;
        const BoundaryLine found = BoundaryAt(window, at, boundaries);
        at = EndOfLine(window, at).end;
        if (found.index < 0)
            continue;
        // A boundary ends the multiparts inside its own; its end line, its own too.
        boundaries.resize(std::size_t(found.index + (found.last ? 0 : 1)));
        if (found.last)
            continue;
        const ScannedHead head = ScanHeadAt(window, at, boundaries, true);
        const bool multipart = enters(head);
        if (head.overlong) {
            QByteArray bytes(qsizetype(head.end - at), Qt::Uninitialized);
            if (readAt(at, bytes.data(), bytes.size()) == bytes.size())
                cut.push_back({at, Cut(bytes), multipart});
        }
        at = head.end;
    }
    return cut;
}
