#pragma once

#include <QString>

#include "mail_messages.h"
#include "output_columns.h"

// Where an application was found, for its row's traces.

// A file read on its own: its name as the source, no mail.
Origin FileOrigin(const QString& name);

// The place of a message: the file's name, and in a mailbox its number
// (`number` is 0 for a file that is one message).
QString MessagePlace(const QString& name, int number);

// A part of a message at `place`: the mail's head, and the part's number
// and file name after the place.
Origin MailOrigin(const MailMessage& message, const MailPart& part, const QString& place);
