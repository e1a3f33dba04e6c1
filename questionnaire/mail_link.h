#pragma once

#include <QUrl>

// The link that opens a new mail to the group, subject preset.
QUrl MailLinkUrl(const QString& address);
