#include "mail_messages.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "bounded_head.h"
#include "input_files.h"
#include "mail_leaves.h"
#include "message_handoff.h"
#include "multipart_boundary.h"
#include "part_content.h"
#include "rfc2231_name.h"

namespace {

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct CharsFree {
    void operator()(gchar* text) const { g_free(text); }
};

// LeakSanitizer's switch, there only in a sanitized build.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

// What is left unreachable while one lives is not counted as leaked: GMime
// drops the entry a type had when the type is registered again (16 bytes
// each, once per process), which is not the reader's to free.
struct LeaksUncounted {
    LeaksUncounted()
    {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~LeaksUncounted()
    {
        if (__lsan_enable)
            __lsan_enable();
    }
    LeaksUncounted(const LeaksUncounted&) = delete;
    LeaksUncounted& operator=(const LeaksUncounted&) = delete;
};

// The content types of a message sent inside a message.
constexpr std::array ForwardedTypes{"rfc822", "rfc2822", "news", "global"};

// GMime's tables, set up once for the process: once shut down, GMime
// cannot be set up again (its charset tables stay gone), and a process may
// read many mailboxes. A forwarded message is made a plain part, its
// content kept as sent: GMime would parse it with the rest, its head
// unbounded, and it is parsed here once its long fields are cut.
void StartMime()
{
    static const bool started = [] {
        const LeaksUncounted uncounted;
        g_mime_init();
        for (const char* subtype : ForwardedTypes)
            g_mime_object_register_type("message", subtype, GMIME_TYPE_PART);
        return true;
    }();
    (void)started;
}

// A reader of `bytes`, which must outlive it.
ReadAt BytesReader(QByteArrayView bytes)
{
    return [bytes](qint64 offset, char* buffer, qsizetype size) {
        if (offset >= bytes.size() || size <= 0)
            return qsizetype(0);
        const qsizetype n = std::min<qsizetype>(size, bytes.size() - qsizetype(offset));
        std::memcpy(buffer, bytes.data() + offset, size_t(n));
        return n;
    };
}

QString Text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// A part's file name as GMime decodes it, or, where its RFC 2231 form
// decodes to a NUL (which GMime's C strings end at), that form whole.
QString FileName(GMimePart* part)
{
    const QString name = Text(g_mime_part_get_filename(part));
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(part));
    for (const auto& [header, parameter] :
         {std::pair{"Content-Disposition", "filename"}, std::pair{"Content-Type", "name"}}) {
        GMimeHeader* field = headers ? g_mime_header_list_get_header(headers, header) : nullptr;
        const char* raw = field ? g_mime_header_get_raw_value(field) : nullptr;
        if (!raw)
            continue;
        if (const auto whole = Rfc2231Value(raw, parameter); whole && whole->contains(QChar(0)))
            return *whole;
    }
    return name;
}

bool IsOneOf(const char* value, std::initializer_list<const char*> names)
{
    if (!value)
        return false;
    for (const char* name : names)
        if (g_ascii_strcasecmp(value, name) == 0)
            return true;
    return false;
}

QByteArray Decoded(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    if (std::optional<QByteArray> decoded = DecodedFromMemory(content))
        return std::move(*decoded);
    const ObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, memory.get());
    const GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char*>(array->data), qsizetype(array->len));
}

// A leaf's content type as an attachment's: "application/zip".
QString TypeText(GMimePart* part)
{
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
    const std::unique_ptr<gchar, CharsFree> mime(type ? g_mime_content_type_get_mime_type(type)
                                                      : nullptr);
    return mime ? Text(mime.get()).toLower() : QStringLiteral("application/octet-stream");
}

// What deciding the leaf `part` needs of its head; `attachment`: it is a
// file the mail carried when it holds no application.
LeafHead HeadOf(GMimePart* part, int number, bool attachment)
{
    LeafHead head;
    head.number = number;
    GMimeObject* object = GMIME_OBJECT(part);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (type && g_mime_content_type_is_type(type, "text", "plain") &&
        IsOneOf(g_mime_object_get_content_type_parameter(object, "format"), {"flowed"})) {
        head.flowed = true;
        head.delSp = IsOneOf(g_mime_object_get_content_type_parameter(object, "delsp"), {"yes"});
    }
    if (const char* charset = g_mime_object_get_content_type_parameter(object, "charset"))
        head.charset = QByteArray(charset);
    head.name = FileName(part);
    head.attachment = attachment;
    if (attachment)
        head.type = TypeText(part);
    return head;
}

// The part's content as sent, before its transfer encoding is undone, is
// never smaller than what decoding it gives: a part whose content is over
// the largest application read is not decoded at all. -1 when unknown.
gint64 SentSize(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    return stream ? g_mime_stream_length(stream) : -1;
}

QString PartNumbers(const std::vector<int>& numbers)
{
    constexpr std::size_t Shown = 10;
    QStringList shown;
    for (std::size_t i = 0; i < numbers.size() && i < Shown; ++i)
        shown << QString::number(numbers.at(i));
    if (numbers.size() > Shown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

bool IsType(GMimeObject* object, const char* type, const char* subtype)
{
    GMimeContentType* contentType = g_mime_object_get_content_type(object);
    return contentType && g_mime_content_type_is_type(contentType, type, subtype);
}

// The bytes a part's content decodes to, counted without being kept.
qint64 DecodedSize(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return 0;
    const ObjectPtr<GMimeStream> counter(g_mime_stream_null_new());
    g_mime_data_wrapper_write_to_stream(content, counter.get());
    return qint64(GMIME_STREAM_NULL(counter.get())->written);
}

// A leaf that is not the mail's own text: it has a file name, is marked as
// an attachment, or is no text.
bool IsAttachment(GMimePart* part)
{
    GMimeObject* object = GMIME_OBJECT(part);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    return g_mime_part_get_filename(part) || g_mime_part_is_attachment(part) ||
           (type && !g_mime_content_type_is_type(type, "text", "*"));
}

// The part's content decoded into a file of no name, read from its start,
// with its size; the attachment's problem when that could not be done.
void Spool(GMimePart* part, Attachment& attachment)
{
    std::shared_ptr<std::FILE> file(std::tmpfile(), [](std::FILE* f) {
        if (f)
            std::fclose(f);
    });
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!file || !content) {
        attachment.problem = std::string("cannot hold it: ") + std::strerror(file ? EIO : errno);
        attachment.size = DecodedSize(part);
        return;
    }
    const int fd = ::fileno(file.get());
    const ObjectPtr<GMimeStream> stream(g_mime_stream_fs_new(fd));
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
    const off_t size = g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0 ||
                               g_mime_stream_flush(stream.get()) != 0
                           ? -1
                           : ::lseek(fd, 0, SEEK_CUR);
    if (size < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        attachment.problem = std::string("cannot hold it: ") + std::strerror(errno);
        attachment.size = DecodedSize(part);
        return;
    }
    attachment.size = size;
    attachment.spooled = std::move(file);
}

// `withBytes`: its content decoded and kept, to be saved; else only counted.
Attachment AttachmentOf(GMimePart* part, bool withBytes)
{
    Attachment attachment;
    attachment.name = FileName(part);
    if (withBytes && SentSize(part) > InMemoryAttachment) {
        Spool(part, attachment);
    } else if (withBytes) {
        try {
            attachment.bytes = Decoded(part);
            attachment.size = attachment.bytes.size();
        } catch (const std::bad_alloc&) {
            attachment.bytes.clear();
            attachment.size = DecodedSize(part);
            attachment.problem = "not enough memory to hold it";
        }
    } else {
        attachment.size = DecodedSize(part);
    }
    attachment.type = TypeText(part);
    return attachment;
}

// A part whose head was cut: where its head starts in the stream its
// message is parsed from, and the fields cut.
struct PartCut {
    qint64 headStart = 0;
    BoundedHead bounded;
    bool multipart = false;
    bool noted = false;
};
using PartCuts = std::vector<PartCut>;

// The message at [start, end) of `source`, read through `readAt`, with the
// fields of its head over the bound cut (and said in `notes`) and those of
// its parts' heads (in `parts`): the cut heads from memory, the rest from
// `source`.
ObjectPtr<GMimeStream> BoundedStream(GMimeStream* source, const ReadAt& readAt, qint64 start,
                                     qint64 end, QStringList& notes, PartCuts& parts)
{
    const auto bounded = CutLongFields(readAt, start, end);
    const std::vector<CutPartHead> partHeads =
        CutLongPartFields(readAt, start, end, MultipartBoundary);
    if (!bounded && partHeads.empty())
        return ObjectPtr<GMimeStream>(g_mime_stream_substream(source, start, end));
    if (bounded)
        notes << CutNote(*bounded);
    ObjectPtr<GMimeStream> message(g_mime_stream_cat_new());
    qint64 from = start; // the next byte of `source` to add
    qint64 added = 0;
    const auto add = [&](ObjectPtr<GMimeStream> piece) {
        added += g_mime_stream_length(piece.get());
        g_mime_stream_cat_add_source(GMIME_STREAM_CAT(message.get()), piece.get());
    };
    const auto cut = [&](qint64 at, const BoundedHead& head) {
        if (at > from)
            add(ObjectPtr<GMimeStream>(g_mime_stream_substream(source, from, at)));
        add(ObjectPtr<GMimeStream>(
            g_mime_stream_mem_new_with_buffer(head.head.constData(), size_t(head.head.size()))));
        from = at + head.headSize;
    };
    if (bounded)
        cut(start, *bounded);
    for (const CutPartHead& part : partHeads) {
        const qint64 before = added + std::max<qint64>(part.start - from, 0);
        cut(part.start, part.bounded);
        parts.push_back({before, part.bounded, part.multipart});
    }
    if (end > from)
        add(ObjectPtr<GMimeStream>(g_mime_stream_substream(source, from, end)));
    return message;
}

// What the walk of a message keeps while it reads the parts: the forwarded
// messages it parsed and the streams they are read from (a part read from
// memory does not hold the memory).
struct PartsHeld {
    std::vector<ObjectPtr<GMimeStream>> streams;
    std::vector<ObjectPtr<GMimeMessage>> forwarded;
    std::vector<std::unique_ptr<PartCuts>> forwardedCuts; // the parts cut in each
};

bool IsForwarded(GMimeObject* object)
{
    GMimeContentType* type = g_mime_object_get_content_type(object);
    return type &&
           std::any_of(ForwardedTypes.begin(), ForwardedTypes.end(), [type](const char* subtype) {
               return g_mime_content_type_is_type(type, "message", subtype);
           });
}

// The message a forwarded part holds, parsed with the fields of its head
// over the bound cut as a message's are (the note names it by `number`,
// from 1 in the message), and its parts' (in `cuts`); null when it holds
// none. Its content is read where it lies, or, sent in a transfer encoding,
// decoded into memory.
GMimeMessage* ForwardedMessage(GMimePart* part, int number, PartsHeld& held, QStringList& notes,
                               PartCuts*& cuts)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* sent = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    if (!sent)
        return nullptr;
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if ((encoding != GMIME_CONTENT_ENCODING_DEFAULT && encoding != GMIME_CONTENT_ENCODING_7BIT &&
         encoding != GMIME_CONTENT_ENCODING_8BIT && encoding != GMIME_CONTENT_ENCODING_BINARY) ||
        g_mime_stream_length(sent) < 0) {
        ObjectPtr<GMimeStream> decoded(g_mime_stream_mem_new());
        g_mime_data_wrapper_write_to_stream(content, decoded.get());
        sent = decoded.get();
        held.streams.push_back(std::move(decoded));
    }
    // A stream's positions count from the start of what it was cut from.
    const qint64 start = sent->bound_start;
    const qint64 end = start + g_mime_stream_length(sent);
    const ReadAt readAt = [sent](qint64 offset, char* buffer, qsizetype size) {
        if (g_mime_stream_seek(sent, offset, GMIME_STREAM_SEEK_SET) != offset)
            return qsizetype(0);
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = g_mime_stream_read(sent, buffer + got, size_t(size - got));
            if (n <= 0)
                break;
            got += n;
        }
        return got;
    };
    QStringList cut;
    held.forwardedCuts.push_back(std::make_unique<PartCuts>());
    cuts = held.forwardedCuts.back().get();
    ObjectPtr<GMimeStream> stream = BoundedStream(sent, readAt, start, end, cut, *cuts);
    for (const QString& note : cut)
        notes << QStringLiteral("forwarded message %1: %2").arg(number).arg(note);
    const ObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    ObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    held.streams.push_back(std::move(stream));
    if (!message)
        return nullptr;
    held.forwarded.push_back(std::move(message));
    return held.forwarded.back().get();
}

// Where a part's head starts in the stream its message was parsed from.
qint64 HeadStart(GMimeObject* part)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(part);
    GMimeHeader* first = headers && g_mime_header_list_get_count(headers) > 0
                             ? g_mime_header_list_get_header_at(headers, 0)
                             : nullptr;
    return first ? g_mime_header_get_offset(first) : -1;
}

// The note of a part of `cuts` whose head starts where `part`'s does,
// named `name`.
void NoteCutHead(GMimeObject* part, PartCuts* cuts, const QString& name, QStringList& notes)
{
    if (!cuts || cuts->empty())
        return;
    const qint64 start = HeadStart(part);
    for (PartCut& cut : *cuts)
        if (!cut.noted && cut.headStart == start) {
            notes << name + QStringLiteral(": ") + CutNote(cut.bounded);
            cut.noted = true;
        }
}

// Every leaf part, depth first in the message's order, without recursion:
// a mail may nest its multiparts as deep as it likes; into `found`, those
// in memory to be decided later. `cuts`: the parts cut in the message's own
// stream.
void CollectParts(GMimeObject* top, MailMessage& message, std::vector<FoundLeaf>& found,
                  PartsHeld& held, PartCuts& cuts, bool attachmentBytes)
{
    struct Pending {
        GMimeObject* object;
        int depth;
        int alternative; // the multipart/alternative it sits directly in, numbered; -1: none
        PartCuts* cuts;  // the parts cut in the stream it was parsed from
    };
    std::vector<Pending> pending{{top, 0, -1, &cuts}};
    std::vector<PartCuts*> allCuts{&cuts};
    int alternatives = 0;
    int leaves = 0;
    int forwards = 0;
    bool tooDeep = false;
    std::vector<int> tooLarge;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        GMimeObject* object = next.object;
        if (!object)
            continue;
        const bool forwarded = GMIME_IS_PART(object) && IsForwarded(object);
        if (GMIME_IS_MULTIPART(object) || forwarded) {
            if (next.depth >= MaxPartDepth) {
                tooDeep = true;
                continue;
            }
            if (forwarded) {
                ++forwards;
                NoteCutHead(object, next.cuts,
                            QStringLiteral("the part of forwarded message %1").arg(forwards),
                            message.notes);
                PartCuts* innerCuts = nullptr;
                GMimeMessage* inner =
                    ForwardedMessage(GMIME_PART(object), forwards, held, message.notes, innerCuts);
                if (innerCuts)
                    allCuts.push_back(innerCuts);
                if (inner)
                    pending.push_back(
                        {g_mime_message_get_mime_part(inner), next.depth + 1, -1, innerCuts});
                continue;
            }
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            const int alternative =
                IsType(object, "multipart", "alternative") ? alternatives++ : -1;
            for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
                pending.push_back({g_mime_multipart_get_part(multipart, i), next.depth + 1,
                                   alternative, next.cuts});
        } else if (GMIME_IS_PART(object)) {
            GMimePart* part = GMIME_PART(object);
            FoundLeaf leaf;
            leaf.alternative = next.alternative;
            leaf.html = IsType(object, "text", "html");
            ++leaves;
            NoteCutHead(object, next.cuts, QStringLiteral("part %1").arg(leaves), message.notes);
            const bool attachment = IsAttachment(part) && !(leaf.html && next.alternative >= 0);
            const gint64 sentSize = SentSize(part);
            if (sentSize > MaxAppFileSize) {
                tooLarge.push_back(leaves);
                if (attachment)
                    leaf.attachment = AttachmentOf(part, attachmentBytes);
            } else if (LeafHead head = HeadOf(part, leaves, attachment);
                       const auto sent = sentSize <= InMemoryAttachment
                                             ? SentInMemory(g_mime_part_get_content(part))
                                             : std::nullopt) {
                leaf.undecided =
                    SentLeaf{std::move(head), sent->bytes.toByteArray(), sent->encoding};
            } else {
                leaf.part = ApplicationOf(Decoded(part), head);
                if (!leaf.part && attachment)
                    leaf.attachment = AttachmentOf(part, attachmentBytes);
            }
            found.push_back(std::move(leaf));
        }
    }
    // Heads cut of parts the walk names no number: multiparts, and parts
    // past the nesting bound.
    for (const PartCuts* inStream : allCuts)
        for (const PartCut& cut : *inStream)
            if (!cut.noted)
                message.notes << (cut.multipart ? QStringLiteral("a multipart's head: ")
                                                : QStringLiteral("a part's head: ")) +
                                     CutNote(cut.bounded);
    if (tooDeep)
        message.notes
            << QStringLiteral("parts nested more than %1 deep were not searched").arg(MaxPartDepth);
    if (!tooLarge.empty())
        message.notes << QStringLiteral("%1 %2 larger than the %3 MiB an application may be, "
                                        "not searched")
                             .arg(tooLarge.size() == 1 ? QStringLiteral("part")
                                                       : QStringLiteral("parts"),
                                  PartNumbers(tooLarge))
                             .arg(MaxAppFileSize / (1024 * 1024));
}

// `held` gets what the parts read from while `mime` lives; `cuts`: the
// parts cut in the stream it was parsed from.
MailMessage Read(GMimeMessage* mime, std::vector<FoundLeaf>& leaves, PartsHeld& held,
                 PartCuts& cuts, bool attachmentBytes)
{
    MailMessage message;
    if (InternetAddressList* from = g_mime_message_get_from(mime)) {
        for (int i = 0; i < internet_address_list_length(from) && message.from.isEmpty(); ++i) {
            InternetAddress* address = internet_address_list_get_address(from, i);
            if (INTERNET_ADDRESS_IS_MAILBOX(address))
                message.from =
                    Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        }
    }
    if (GDateTime* date = g_mime_message_get_date(mime)) {
        const std::unique_ptr<gchar, CharsFree> text(
            g_date_time_format(date, "%Y-%m-%dT%H:%M:%S%:z"));
        message.date = Text(text.get());
        message.time = g_date_time_to_unix(date);
    }
    message.subject = Text(g_mime_message_get_subject(mime));
    message.messageId = Text(g_mime_message_get_message_id(mime));
    CollectParts(g_mime_message_get_mime_part(mime), message, leaves, held, cuts, attachmentBytes);
    return message;
}

// The bytes of the message being parsed from memory, kept from one message
// to the next: a buffer of its own for each would cost an allocation (and
// the allocator's tidying of its small free blocks) a message.
struct ByteArrayUnref {
    void operator()(GByteArray* array) const { g_byte_array_unref(array); }
};
using MessageBuffer = std::unique_ptr<GByteArray, ByteArrayUnref>;

// One message of a file as GMime reads it: where it lies in the file, with
// the "From " lines its mbox writer escaped given back and CR LF line ends
// made LF (a part's quoted-printable "=0D" then decodes to one CR, as it
// does from the same message stored with LF). A message read as it is
// lies in `buffer`, which must outlive what is parsed from the stream.
ObjectPtr<GMimeStream> MessageStream(GMimeStream* file, const ReadAt& readAt,
                                     const MessageRange& range, GByteArray* buffer,
                                     QStringList& notes, PartCuts& parts)
{
    // A message of up to a MiB is read in one read and parsed from memory:
    // GMime would seek and read the file again for each window on it (its
    // parts', each read twice), some 15 system calls a message.
    constexpr qint64 InMemoryMessage = 1024 * 1024;
    const bool asIs = !range.escaped && !range.crlf;
    if (asIs && range.end - range.start > InMemoryMessage)
        return BoundedStream(file, readAt, range.start, range.end, notes, parts);
    QByteArray message; // when it is not as it lies in the file
    QByteArrayView bytes;
    if (asIs) {
        // An empty array may have no memory at all to read into.
        g_byte_array_set_size(buffer, guint(range.end - range.start));
        const qsizetype got =
            buffer->len > 0
                ? readAt(range.start, reinterpret_cast<char*>(buffer->data), qsizetype(buffer->len))
                : 0;
        g_byte_array_set_size(buffer, guint(std::max<qsizetype>(0, got)));
        bytes = QByteArrayView(reinterpret_cast<const char*>(buffer->data), qsizetype(buffer->len));
    } else {
        const ObjectPtr<GMimeStream> stream(g_mime_stream_substream(file, range.start, range.end));
        const ObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
        g_mime_stream_write_to_stream(stream.get(), memory.get());
        const GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
        const QByteArrayView sent(reinterpret_cast<const char*>(array->data),
                                  qsizetype(array->len));
        message = range.escaped ? Unescaped(sent) : sent.toByteArray();
        if (range.crlf)
            message.replace("\r\n", "\n");
        bytes = message;
    }
    if (const auto bounded = CutLongFields(bytes)) {
        notes << CutNote(*bounded);
        message = bounded->head + bytes.sliced(bounded->headSize).toByteArray();
        bytes = message;
    }
    if (const std::vector<CutPartHead> partHeads =
            CutLongPartFields(BytesReader(bytes), 0, bytes.size(), MultipartBoundary);
        !partHeads.empty()) {
        QByteArray cut;
        qsizetype from = 0;
        for (const CutPartHead& part : partHeads) {
            cut += bytes.sliced(from, qsizetype(part.start) - from);
            parts.push_back({cut.size(), part.bounded, part.multipart});
            cut += part.bounded.head;
            from = qsizetype(part.start + part.bounded.headSize);
        }
        cut += bytes.sliced(from);
        message = std::move(cut);
        bytes = message;
    }
    if (asIs && bytes.data() == reinterpret_cast<const char*>(buffer->data)) {
        ObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(buffer));
        g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream.get()), FALSE);
        return stream;
    }
    return ObjectPtr<GMimeStream>(
        g_mime_stream_mem_new_with_buffer(bytes.data(), size_t(bytes.size())));
}

// One message of a layout, read by GMime into plain data that no longer
// needs GMime: none when it is not a message.
struct Parsed {
    std::optional<MailMessage> message; // its parts and attachments once `leaves` are decided
    std::vector<FoundLeaf> leaves;
    bool outOfMemory = false; // it did not fit in the memory left
};

// `parser`: one for all the messages of a file, set to each in turn.
Parsed ParseMessage(GMimeParser* parser, GMimeStream* file, gint64 size, const ReadAt& readAt,
                    GByteArray* buffer, MessageRange range, bool attachmentBytes)
{
    // GMime reads a memory stream up to the bounds it is given: never past the data.
    if (size >= 0) {
        range.end = std::clamp<qint64>(range.end, 0, size);
        range.start = std::clamp<qint64>(range.start, 0, range.end);
    }
    try {
        QStringList headNotes;
        PartCuts parts;
        const ObjectPtr<GMimeStream> stream =
            MessageStream(file, readAt, range, buffer, headNotes, parts);
        g_mime_parser_init_with_stream(parser, stream.get());
        g_mime_parser_set_format(parser, GMIME_FORMAT_MESSAGE);
        const ObjectPtr<GMimeMessage> mime(g_mime_parser_construct_message(parser, nullptr));
        if (!mime)
            return {};
        PartsHeld held;
        std::vector<FoundLeaf> leaves;
        MailMessage message = Read(mime.get(), leaves, held, parts, attachmentBytes);
        message.notes = headNotes + message.notes;
        message.end = range.end;
        return {std::move(message), std::move(leaves)};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, {}, true};
    }
}

// `openFile`: the file as a GMime stream, made on the thread that reads
// with it. A mailbox's messages are read by GMime on a thread of their own
// while `each` handles the one before on this one.
MessagesRead ReadStream(const std::function<ObjectPtr<GMimeStream>()>& openFile,
                        const ReadAt& readAt, ContentKind kind, const EachMessage& each,
                        bool attachmentBytes)
{
    // An mbox's and MMDF's messages are read as they are found; a file of
    // another kind is laid out first, as whether it holds one message or
    // several decides how they are numbered.
    const bool mailbox = kind == ContentKind::Mbox || kind == ContentKind::Mmdf;
    MailboxLayout layout;
    if (!mailbox)
        layout = LayOut(readAt, kind);
    const bool numbered = mailbox || layout.messages.size() > 1;
    std::vector<int> unread;
    std::vector<int> tooLarge;
    int number = 0;
    // `each` takes the message's data as it likes; what it leaves goes with `parsed`.
    // Its leaves are decided here, on the thread that handles it, while
    // GMime parses the next; what deciding them took from memory is given
    // back here too.
    const auto handle = [&](Parsed& parsed) {
        ++number;
        if (parsed.message) {
            try {
                DecideLeaves(parsed.leaves, *parsed.message, attachmentBytes);
            } catch (const std::bad_alloc&) {
                parsed.message.reset();
                parsed.outOfMemory = true;
            }
        }
        if (parsed.message) {
            each(std::move(*parsed.message), numbered ? number : 0);
            parsed.message->parts = {};
            parsed.message->attachments = {};
        } else {
            (parsed.outOfMemory ? tooLarge : unread).push_back(number);
        }
    };
    // Every GMime object lives and goes on the thread that makes the messages.
    const auto make = [&](const std::function<bool(Parsed &&)>& put) {
        const ObjectPtr<GMimeStream> file = openFile();
        const gint64 size = g_mime_stream_length(file.get());
        const MessageBuffer buffer(g_byte_array_new()); // outlives the parser's last stream
        const ObjectPtr<GMimeParser> parser(g_mime_parser_new());
        const auto parse = [&](const MessageRange& range) {
            return put(ParseMessage(parser.get(), file.get(), size, readAt, buffer.get(), range,
                                    attachmentBytes));
        };
        if (mailbox) {
            layout = LayOut(readAt, kind, parse);
            return;
        }
        for (const MessageRange& range : layout.messages)
            if (!parse(range))
                return;
    };
    if (mailbox || layout.messages.size() > 1)
        MakeAndHandle<Parsed>(make, handle);
    else
        make([&](Parsed&& parsed) {
            handle(parsed);
            return true;
        });
    MessagesRead read;
    read.count = int(layout.count);
    read.withoutSeparators = layout.withoutSeparators;

    std::vector<std::string> problems;
    if (layout.count == 0 || (!numbered && !unread.empty()))
        problems.push_back("not a message that can be read");
    else if (!unread.empty())
        problems.push_back((unread.size() == 1 ? QStringLiteral("message %1 is not a message")
                                               : QStringLiteral("messages %1 are not messages"))
                               .arg(PartNumbers(unread))
                               .toStdString() +
                           "; not read");
    if (!tooLarge.empty())
        problems.push_back((tooLarge.size() == 1
                                ? QStringLiteral("message %1 is larger than the memory left")
                                : QStringLiteral("messages %1 are larger than the memory left"))
                               .arg(PartNumbers(tooLarge))
                               .toStdString() +
                           "; not read");
    for (const std::string& problem : problems)
        read.problem += (read.problem.empty() ? "" : "; ") + problem;
    return read;
}

} // namespace

bool HasApplicationMarks(QByteArrayView bytes)
{
    // memmem: C's search, some times quicker here than QByteArrayView's.
    const auto holds = [bytes](std::string_view mark) {
        return !bytes.isEmpty() && ::memmem(bytes.data(), std::size_t(bytes.size()), mark.data(),
                                            mark.size()) != nullptr;
    };
    return holds("a p p - f i l e") || holds("E-Mail this application file to");
}

ContentKind KindOfContent(QByteArrayView head)
{
    if (head.startsWith("From ") && head.indexOf('\n') > 5)
        return ContentKind::Mbox;
    if (head.startsWith("\x01\x01\x01\x01\n") || head.startsWith("\x01\x01\x01\x01\r\n"))
        return ContentKind::Mmdf;
    if (const qsizetype newline = head.indexOf('\n'); newline > 0 && newline < 24) {
        const QByteArrayView length = head.first(newline).trimmed();
        bool digits = !length.isEmpty();
        for (const char c : length)
            digits = digits && c >= '0' && c <= '9';
        if (digits)
            return KindOfContent(head.sliced(newline + 1)) == ContentKind::Message
                       ? ContentKind::Emlx
                       : ContentKind::Other;
    }
    // Header fields up to the first empty line: a name of printable ASCII
    // but ':', a colon; among them one that a message always has.
    bool known = false;
    qsizetype at = 0;
    while (at < head.size()) {
        const qsizetype end = head.indexOf('\n', at);
        if (end < 0)
            break; // the head may end inside a line
        QByteArrayView line = head.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        const bool first = at == 0;
        at = end + 1;
        if (line.isEmpty())
            break;
        if (line.front() == ' ' || line.front() == '\t') {
            if (first)
                return ContentKind::Other; // a folded line cannot come first
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return ContentKind::Other;
        for (const char c : line.first(colon))
            if (c <= ' ' || c > '~')
                return ContentKind::Other;
        const QByteArray name = line.first(colon).toByteArray().toLower();
        known = known || name == "from" || name == "date" || name == "message-id" ||
                name == "mime-version" || name == "received" || name == "return-path" ||
                name == "delivered-to";
    }
    return known ? ContentKind::Message : ContentKind::Other;
}

MessagesRead ReadMessages(int fd, ContentKind kind, const EachMessage& each, bool attachmentBytes)
{
    StartMime();
    const auto openFile = [fd] {
        ObjectPtr<GMimeStream> stream(g_mime_stream_fs_new(fd));
        g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
        return stream;
    };
    const ReadAt readAt = [fd](qint64 offset, char* buffer, qsizetype size) {
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, buffer + got, size_t(size - got), off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        return got;
    };
    return ReadStream(openFile, readAt, kind, each, attachmentBytes);
}

MessagesRead ReadMessages(QByteArrayView bytes, ContentKind kind, const EachMessage& each,
                          bool attachmentBytes)
{
    StartMime();
    const auto openFile = [bytes] {
        return ObjectPtr<GMimeStream>(g_mime_stream_mem_new_with_buffer(
            reinterpret_cast<const char*>(bytes.data()), size_t(bytes.size())));
    };
    return ReadStream(openFile, BytesReader(bytes), kind, each, attachmentBytes);
}
