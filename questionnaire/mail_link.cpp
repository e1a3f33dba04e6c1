/*
 * Joins address and subject unencoded, so both must already suit a URL.
 */
#include "mail_link.h"

#include "application_address.h"

QUrl MailLinkUrl(const QString& address)
{
    return QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
                QLatin1StringView(ApplicationMailSubject));
}
