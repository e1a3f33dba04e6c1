#include "mailbox_layout.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// How much of a line is looked at; a longer one is never a separator.
constexpr qsizetype LineHeadSize = 1024;
constexpr qsizetype ChunkSize = 64 * 1024;
// Header fields looked at before a block is taken for a body paragraph.
constexpr int MaxHeaderLines = 500;

struct Line {
    qint64 offset = 0;
    qint64 length = 0;   // with its line end
    QByteArrayView head; // up to LineHeadSize bytes, without the line end; valid until the next
    bool crlf = false;
    bool empty() const { return head.isEmpty() && length <= 2; }
    qint64 end() const { return offset + length; }
};

// The file's lines one by one, read a chunk at a time.
class Lines {
public:
    explicit Lines(const ReadAt& readAt) : readAt_(readAt) {}

    // The line's head is a view into the chunk read, or, for a line that
    // runs on into the next chunk, into a copy: no allocation for most lines.
    std::optional<Line> next()
    {
        Line line;
        line.offset = at_;
        const char* head = nullptr;
        qsizetype headSize = 0;
        bool copied = false;
        bool ended = false;
        while (!ended) {
            if (used_ == filled_) {
                if (head && !copied) {
                    spill_.truncate(0);
                    spill_.append(head, headSize);
                    copied = true;
                }
                if (!fill())
                    break;
            }
            const char* begin = chunk_.data() + used_;
            const qsizetype left = filled_ - used_;
            const char* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(left)));
            const qsizetype taken = newline ? qsizetype(newline - begin) + 1 : left;
            if (const qsizetype room = LineHeadSize + 2 - headSize; room > 0) {
                const qsizetype piece = std::min(room, taken);
                if (copied)
                    spill_.append(begin, piece);
                else if (!head)
                    head = begin;
                headSize += piece;
            }
            used_ += taken;
            at_ += taken;
            line.length += taken;
            ended = newline != nullptr;
        }
        if (line.length == 0)
            return std::nullopt;
        line.head = copied ? QByteArrayView(spill_) : QByteArrayView(head, headSize);
        if (line.head.endsWith('\n')) {
            line.head.chop(1);
            if (line.head.endsWith('\r')) {
                line.head.chop(1);
                line.crlf = true;
            }
        }
        if (line.head.size() > LineHeadSize)
            line.head.truncate(LineHeadSize);
        return line;
    }

    void seek(qint64 offset)
    {
        at_ = offset;
        used_ = filled_ = 0;
    }

private:
    bool fill()
    {
        const qsizetype got = readAt_(at_, chunk_.data(), ChunkSize);
        used_ = 0;
        filled_ = got > 0 ? got : 0;
        return filled_ > 0;
    }

    const ReadAt& readAt_;
    std::array<char, ChunkSize> chunk_{};
    QByteArray spill_; // the head of a line that ran past a chunk's end
    qsizetype used_ = 0;
    qsizetype filled_ = 0;
    qint64 at_ = 0;
};

// Where the messages found go: kept in the layout, or handed on.
class Found {
public:
    Found(MailboxLayout& layout, const FoundMessage* found) : layout_(layout), found_(found) {}
    void add(const MessageRange& range)
    {
        ++layout_.count;
        if (!found_)
            layout_.messages.push_back(range);
        else if (!stopped_ && !(*found_)(range))
            stopped_ = true;
    }
    bool stopped() const { return stopped_; }

private:
    MailboxLayout& layout_;
    const FoundMessage* found_;
    bool stopped_ = false;
};

bool IsDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsTime(QByteArrayView token)
{
    // h:mm, hh:mm or hh:mm:ss
    const qsizetype colon = token.indexOf(':');
    if (colon < 1 || colon > 2 || !IsDigits(token.first(colon)))
        return false;
    const QByteArrayView rest = token.sliced(colon + 1);
    return (rest.size() == 2 && IsDigits(rest)) ||
           (rest.size() == 5 && rest.at(2) == ':' && IsDigits(rest.first(2)) &&
            IsDigits(rest.sliced(3)));
}

bool IsMonth(QByteArrayView token)
{
    static constexpr const char* Months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3)
        return false;
    for (const char* month : Months)
        if (token.first(3).compare(QByteArrayView(month, 3), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool StartsWithNoCase(QByteArrayView line, QByteArrayView start)
{
    return line.size() >= start.size() &&
           line.first(start.size()).compare(start, Qt::CaseInsensitive) == 0;
}

// A field that a delivery puts on top of a message.
bool IsTraceField(QByteArrayView line)
{
    return StartsWithNoCase(line, "received:") || StartsWithNoCase(line, "return-path:") ||
           StartsWithNoCase(line, "delivered-to:");
}

bool IsQuotedFrom(QByteArrayView line)
{
    qsizetype at = 0;
    while (at < line.size() && line.at(at) == '>')
        ++at;
    return at > 0 && line.sliced(at).startsWith("From ");
}

// A Content-Length field's value; -1 for another line or a value that is not one.
qint64 ContentLength(QByteArrayView line)
{
    if (!StartsWithNoCase(line, "content-length:"))
        return -1;
    const QByteArrayView value = line.sliced(15).trimmed();
    return IsDigits(value) && value.size() <= 15 ? value.toLongLong() : -1;
}

// Whether a message that ends at `end` is followed by the file's end or by
// a separator (after the empty line its writer put there, or none).
// Whether `end` is within the file or at its end, not past it.
bool WithinFile(const ReadAt& readAt, qint64 end)
{
    char last = 0;
    return end == 0 || (end > 0 && readAt(end - 1, &last, 1) == 1);
}

bool EndsAtSeparator(const ReadAt& readAt, qint64 end)
{
    if (!WithinFile(readAt, end))
        return false; // a length that runs past the file is not believed
    QByteArray after(LineHeadSize + 4, Qt::Uninitialized);
    after.truncate(std::max<qsizetype>(0, readAt(end, after.data(), after.size())));
    if (after.isEmpty())
        return true;
    QByteArrayView rest(after);
    if (rest.startsWith("\r\n"))
        rest = rest.sliced(2);
    else if (rest.startsWith("\n"))
        rest = rest.sliced(1);
    if (rest.isEmpty())
        return true;
    const qsizetype lineEnd = rest.indexOf('\n');
    QByteArrayView next = lineEnd >= 0 ? rest.first(lineEnd) : rest;
    if (next.endsWith('\r'))
        next.chop(1);
    return LooksLikeSeparator(next);
}

MailboxLayout Mbox(const ReadAt& readAt, const FoundMessage* handOn)
{
    MailboxLayout layout;
    Found found(layout, handOn);
    Lines lines(readAt);
    std::optional<MessageRange> current;
    struct Candidate {
        qint64 offset;
        qint64 end;
    };
    std::optional<Candidate> candidate; // a separator-like line waiting for the line after it
    qint64 blankBefore = -1;            // the empty line last seen
    qint64 fileEnd = 0;
    bool previousEmpty = false;
    bool inHeader = false;
    qint64 length = -1;

    const auto close = [&](qint64 end) {
        if (current) {
            current->end = std::max(current->start, end);
            found.add(*current);
        }
        current.reset();
    };
    while (!found.stopped()) {
        const std::optional<Line> line = lines.next();
        if (!line)
            break;
        fileEnd = line->end();
        if (candidate) {
            const Candidate separator = *std::exchange(candidate, std::nullopt);
            if (separator.offset == 0 || LooksLikeHeaderField(line->head)) {
                close(separator.offset > 0 && blankBefore >= 0 ? blankBefore : separator.offset);
                current = MessageRange{separator.end, 0, line->crlf, false};
                inHeader = true;
                length = -1;
            }
        }
        if (inHeader) {
            if (line->empty()) {
                inHeader = false;
                if (length >= 0 && current) {
                    const qint64 end = line->end() + length;
                    if (EndsAtSeparator(readAt, end)) {
                        lines.seek(end);
                        previousEmpty = true;
                        blankBefore = end;
                        fileEnd = std::max(fileEnd, end);
                        continue;
                    }
                }
            } else if (length < 0) {
                length = ContentLength(line->head);
            }
        } else if (current && IsQuotedFrom(line->head)) {
            current->escaped = true;
        }
        if (line->offset == 0 ? line->head.startsWith("From ")
                              : previousEmpty && LooksLikeSeparator(line->head))
            candidate = Candidate{line->offset, line->end()};
        if (line->empty())
            blankBefore = line->offset;
        previousEmpty = line->empty();
    }
    // The empty line a writer puts after every message is the mailbox's.
    close(previousEmpty && blankBefore >= 0 ? blankBefore : fileEnd);
    return layout;
}

MailboxLayout Messages(const ReadAt& readAt)
{
    struct Block {
        bool open = false;
        qint64 offset = 0;
        qint64 blankBefore = 0;
        bool crlf = false;
        bool trace = false, from = false, date = false;
        int fields = 0;
    };
    MailboxLayout layout;
    Lines lines(readAt);
    MessageRange current;
    bool first = true;
    Block block;
    bool previousEmpty = false;
    bool partHeader = false;         // the paragraph read so far names a content type
    bool previousPartHeader = false; // ... the one before the last empty line
    bool headerParagraph = false;    // the lines since the last empty one are header fields
    qint64 blankBefore = 0;
    qint64 fileEnd = 0;
    while (std::optional<Line> line = lines.next()) {
        fileEnd = line->end();
        const QByteArrayView head = line->head;
        if (first) {
            current.crlf = line->crlf;
            first = false;
        }
        const bool continued = !head.isEmpty() && (head.front() == ' ' || head.front() == '\t');
        if (block.open && line->empty()) {
            if (block.trace && block.from && block.date) {
                current.end = block.blankBefore;
                layout.messages.push_back(current);
                current = MessageRange{block.offset, 0, block.crlf, false};
            }
            block.open = false;
        } else if (block.open && !((LooksLikeHeaderField(head) || continued) &&
                                   ++block.fields < MaxHeaderLines)) {
            block.open = false;
        } else if (!block.open && line->offset > 0 && IsTraceField(head) &&
                   (previousEmpty ? !previousPartHeader : !headerParagraph)) {
            // After an empty line, or right after the last line of the one before.
            block =
                Block{true, line->offset, previousEmpty ? blankBefore : line->offset, line->crlf};
        }
        headerParagraph = (previousEmpty || line->offset == 0 ? true : headerParagraph) &&
                          (LooksLikeHeaderField(head) || (continued && !previousEmpty));
        if (block.open) {
            block.trace = block.trace || IsTraceField(head);
            block.from = block.from || StartsWithNoCase(head, "from:");
            block.date = block.date || StartsWithNoCase(head, "date:");
        }
        if (line->empty()) {
            if (!previousEmpty)
                previousPartHeader = partHeader;
            partHeader = false;
            blankBefore = line->offset;
        } else {
            partHeader = partHeader || StartsWithNoCase(head, "content-type:");
        }
        previousEmpty = line->empty();
    }
    current.end = fileEnd;
    layout.messages.push_back(current);
    layout.withoutSeparators = layout.messages.size() > 1;
    return layout;
}

bool IsMmdfSeparator(const Line& line)
{
    return line.head == "\x01\x01\x01\x01";
}

MailboxLayout Mmdf(const ReadAt& readAt, const FoundMessage* handOn)
{
    MailboxLayout layout;
    Found found(layout, handOn);
    Lines lines(readAt);
    std::optional<MessageRange> current;
    qint64 fileEnd = 0;
    while (!found.stopped()) {
        const std::optional<Line> line = lines.next();
        if (!line)
            break;
        fileEnd = line->end();
        if (!IsMmdfSeparator(*line))
            continue;
        if (current) {
            current->end = line->offset;
            found.add(*current);
            current.reset();
        } else {
            current = MessageRange{line->end(), 0, line->crlf, false};
        }
    }
    if (current && fileEnd > current->start && !found.stopped()) {
        current->end = fileEnd;
        found.add(*current);
    }
    return layout;
}

MailboxLayout Emlx(const ReadAt& readAt)
{
    MailboxLayout layout;
    Lines lines(readAt);
    const std::optional<Line> first = lines.next();
    if (!first)
        return layout;
    const qint64 length = first->head.trimmed().toLongLong();
    const std::optional<Line> second = lines.next(); // `first->head` no longer valid
    qint64 end = first->end() + std::max<qint64>(0, length);
    if (!WithinFile(readAt, end)) {
        // A length past the file: the message is what the file holds.
        end = second ? second->end() : first->end();
        while (const std::optional<Line> line = lines.next())
            end = line->end();
    }
    layout.messages.push_back(MessageRange{first->end(), end, second && second->crlf, false});
    return layout;
}

} // namespace

bool LooksLikeHeaderField(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    for (const char c : line.first(colon))
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

bool LooksLikeSeparator(QByteArrayView line)
{
    if (!line.startsWith("From "))
        return false;
    // A sender, then a date: a month's name, a time and a year among at most
    // eight words ("Mon Dec 14 21:33:41 2026", "Mon Dec 14 21:33:41 +0000 2026"),
    // the words apart by any run of white space.
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    const QByteArrayView rest = line.sliced(5);
    int words = 0;
    bool month = false, time = false, year = false;
    for (qsizetype at = 0; at < rest.size();) {
        if (space(rest[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < rest.size() && !space(rest[end]))
            ++end;
        const QByteArrayView token = rest.sliced(at, end - at);
        if (++words > 9)
            return false;
        if (words > 1) {
            month = month || IsMonth(token);
            time = time || IsTime(token);
            year = year || (token.size() == 4 && IsDigits(token));
        }
        at = end;
    }
    return words >= 4 && month && time && year;
}

QByteArray Unescaped(QByteArrayView message)
{
    QByteArray out;
    out.reserve(message.size());
    qsizetype at = 0;
    while (at < message.size()) {
        qsizetype end = message.indexOf('\n', at);
        end = end < 0 ? message.size() : end + 1;
        const QByteArrayView line = message.sliced(at, end - at);
        out.append(IsQuotedFrom(line) ? line.sliced(1) : line);
        at = end;
    }
    return out;
}

namespace {

MailboxLayout LayOutKept(const ReadAt& readAt, ContentKind kind)
{
    switch (kind) {
    case ContentKind::Mbox:
        return Mbox(readAt, nullptr);
    case ContentKind::Mmdf:
        return Mmdf(readAt, nullptr);
    case ContentKind::Emlx:
        return Emlx(readAt);
    case ContentKind::Message:
    case ContentKind::Other:
        break;
    }
    return Messages(readAt);
}

} // namespace

MailboxLayout LayOut(const ReadAt& readAt, ContentKind kind)
{
    MailboxLayout layout = LayOutKept(readAt, kind);
    layout.count = layout.messages.size();
    return layout;
}

MailboxLayout LayOut(const ReadAt& readAt, ContentKind kind, const FoundMessage& found)
{
    if (kind == ContentKind::Mbox)
        return Mbox(readAt, &found);
    if (kind == ContentKind::Mmdf)
        return Mmdf(readAt, &found);
    MailboxLayout layout = LayOut(readAt, kind);
    for (const MessageRange& range : std::exchange(layout.messages, {}))
        if (!found(range))
            break;
    return layout;
}
