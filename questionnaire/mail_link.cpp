#include "mail_link.h"

QUrl MailLinkUrl(const QString& address)
{
    return QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=VSR Application"));
}
