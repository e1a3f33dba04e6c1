/*
 * Builds the trace of where an application was found; MailOrigin extends a place, such as
 * MessagePlace words it, with the part and copies the mail's head beside it.
 */
#include "mail_origins.h"

Origin FileOrigin(const QString& name)
{
    Origin origin;
    origin.source = name;
    return origin;
}

QString MessagePlace(const QString& name, int number)
{
    return number > 0 ? QStringLiteral("%1, message %2").arg(name).arg(number) : name;
}

Origin MailOrigin(const MailMessage& message, const MailPart& part, const QString& place)
{
    Origin origin;
    origin.from = message.from;
    origin.date = message.date;
    origin.subject = message.subject;
    origin.messageId = message.messageId;
    origin.attachments = message.attachments;
    // Place "a.mbox, message 3" and part 2 named "x.txt" become "a.mbox, message 3, part 2
    // (x.txt)".
    origin.source = QStringLiteral("%1, part %2").arg(place).arg(part.number);
    if (!part.name.isEmpty())
        origin.source += QStringLiteral(" (%1)").arg(part.name);
    origin.mail = true;
    return origin;
}
