/*
 * Words an attachment for the notes as its name, byte size and type.
 */
#include "mail_attachment.h"

QString AttachmentText(const Attachment& attachment)
{
    return QStringLiteral("%1 (%2 bytes, %3)")
        .arg(attachment.name.isEmpty() ? QStringLiteral("(no name)") : attachment.name)
        .arg(attachment.size)
        .arg(attachment.type);
}
