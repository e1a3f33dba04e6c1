#pragma once

#include <QString>

#include <span>
#include <string_view>

#include "app_file_reading.h"
#include "mail_attachment.h"

// Where a read application came from: the mail that carried it, when it
// came in one, and the application it repeats, when it does.
struct Origin {
    QString from;      // the sender's address
    QString date;      // RFC 3339
    QString subject;   // decoded
    QString messageId; // without angle brackets
    QString source;    // the file, or the mailbox, the message's place and the part
    QString repeats;   // the source of an earlier application of the same applicant
    std::vector<Attachment> attachments; // the other files its mail carried
    bool mail = false;                   // whether it came in a message
};

// What a column holds.
enum class Field {
    Path,        // the file's name as given
    Answer,      // one of the ten answers
    FreeText,    // the free text's lines
    Address,     // where the file was to be sent
    From,        // the mail's head ...
    Date,        // ...
    Subject,     // ...
    MessageId,   // ...
    Source,      // the file, or the mailbox, the message's place and the part
    Repeats,     // the earlier application of the same applicant
    Attachments, // the other files its mail carried
};

// Whose the column's text is, which is how a person's view orders them.
enum class ColumnGroup {
    Answers, // what the applicant wrote
    Marks,   // what the reader concluded (a repeat)
    Traces,  // the mail's head and where it was found
    File,    // the name given on the command line
};

struct Column {
    std::string_view key; // in JSON and CSV
    Field field;
    int answer; // Field::Answer: 0 to AnswerCount - 1; else -1
    ColumnGroup group;
    std::string_view name; // a person's name for it; an answer's is its question
};

// Every column once, in the order of JSON and CSV. The one list the plain
// block, JSON, CSV and the workbook are written from.
std::span<const Column> Columns();

// What a person reads as a column's name: its question as the application
// file asks it for an answer and for the free text, else its name.
QString ColumnCaption(const Column& column);

// A column's value as one text: the free text's lines joined by LF, the
// attachments one a line (AttachmentText).
QString ColumnText(const Column& column, const QString& path, const Application& application,
                   const Origin& origin);
