/*
 * Sorts a message's leaves into parts that hold an application and files it merely carried. Leaves
 * still undecided have their transfer encoding undone and are searched here; one that is neither
 * adds nothing to the message. HTML parts are weighed in a second pass, since the rendering that
 * replaces one may come before or after it.
 */
#include "mail_leaves.h"

#include <algorithm>
#include <initializer_list>

#include "flowed_text.h"
#include "part_content.h"

namespace {

bool IsOneOf(const QByteArray& value, std::initializer_list<const char*> names)
{
    return !value.isNull() && std::any_of(names.begin(), names.end(), [&](const char* name) {
        return value.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

std::optional<MailPart> ApplicationOf(const QByteArray& decoded, const LeafHead& head)
{
    MailPart found;
    found.number = head.number;
    found.bytes = decoded;
    // Lines are joined before the marks are looked for, as a soft line break could split a mark.
    if (head.flowed) {
        found.bytes = Unflowed(found.bytes, head.delSp);
        found.notes << (head.delSp
                            ? QStringLiteral("sent as format=flowed with DelSp: lines joined")
                            : QStringLiteral("sent as format=flowed: lines joined"));
    }
    if (!HasApplicationMarks(found.bytes))
        return std::nullopt;
    // ASCII is a subset of UTF-8, so valid UTF-8 labelled us-ascii gets no note.
    if (IsOneOf(head.charset, {"utf-8", "utf8", "us-ascii"}) &&
        !QByteArrayView(found.bytes).isValidUtf8())
        found.notes << QStringLiteral(
                           "labelled charset=%1, but its bytes are not: read as they are")
                           .arg(QString::fromLatin1(head.charset));
    found.name = head.name;
    return found;
}

void DecideLeaves(std::vector<FoundLeaf>& leaves, MailMessage& message, bool attachmentBytes)
{
    struct Found {
        int alternative;
        bool html;
    };
    // Entry i describes message.parts[i], so message.parts must be empty on entry.
    std::vector<Found> found; // beside message.parts
    for (FoundLeaf& leaf : leaves) {
        if (leaf.undecided) {
            const SentLeaf& sent = *leaf.undecided;
            const QByteArray decoded = DecodedSent({sent.sent, sent.encoding});
            leaf.part = ApplicationOf(decoded, sent.head);
            if (!leaf.part && sent.head.attachment) {
                Attachment attachment;
                attachment.name = sent.head.name;
                attachment.size = decoded.size();
                attachment.type = sent.head.type;
                // The size is set even when the content is not kept.
                if (attachmentBytes)
                    attachment.bytes = decoded;
                leaf.attachment = std::move(attachment);
            }
        }
        if (leaf.part) {
            message.parts.push_back(std::move(*leaf.part));
            found.push_back({leaf.alternative, leaf.html});
        } else if (leaf.attachment) {
            message.attachments.push_back(std::move(*leaf.attachment));
        }
    }
    std::vector<MailPart> kept;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto beside = [&](const Found& other) {
            return other.alternative == found.at(i).alternative && !other.html;
        };
        // Leaves outside any alternative share -1, so they must not be compared. With text and
        // HTML parts both in alternative 0, the HTML one goes; two HTML parts alone there both
        // stay.
        if (!found.at(i).html || found.at(i).alternative < 0 ||
            std::none_of(found.begin(), found.end(), beside))
            kept.push_back(std::move(message.parts.at(i)));
    }
    message.parts = std::move(kept);
}
