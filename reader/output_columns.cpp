/*
 * Keeps one compile-time table that says which columns exist and in what order, and answers two
 * questions about an entry: its caption and its text for a given application. Writers walk the
 * table through Columns() and pass each entry back to ColumnCaption and ColumnText, so a new
 * column needs an entry here and a case in ColumnText. Nothing is stored between calls.
 */
#include "output_columns.h"

#include <array>

#include "app_file_layout.h"

namespace {

using enum Field;
using enum ColumnGroup;

constexpr Column AnswerColumn(std::string_view key, int answer)
{
    // The name stays empty because ColumnCaption takes an answer's caption from its question.
    return {key, Answer, answer, Answers, {}};
}

constexpr Column TraceColumn(std::string_view key, Field field, std::string_view name)
{
    return {key, field, -1, Traces, name};
}

constexpr std::array AllColumns = {
    Column{"path", Path, -1, File, "File"},
    AnswerColumn("nickname", 0),
    AnswerColumn("country", 1),
    AnswerColumn("languages", 2),
    AnswerColumn("email", 3),
    AnswerColumn("heard_of_us", 4),
    AnswerColumn("apply_as", 5),
    AnswerColumn("active_for", 6),
    AnswerColumn("output_per_month", 7),
    AnswerColumn("favourite_program", 8),
    AnswerColumn("best_at", 9),
    Column{"free_text", FreeText, -1, Answers, {}},
    Column{"address", Address, -1, Answers, "Sent to"},
    TraceColumn("from", From, "From"),
    TraceColumn("date", Date, "Date"),
    TraceColumn("subject", Subject, "Subject"),
    TraceColumn("message_id", MessageId, "Message-ID"),
    TraceColumn("source", Source, "Source"),
    Column{"repeats", Repeats, -1, Marks, "Repeats"},
    TraceColumn("attachments", Attachments, "Attachments"),
};
// Path stands at index 0, so answer n stands at n + 1 and the last of ten, answer 9, at index 10.
// An answer added to the count but not to the table stops the build here.
static_assert(AllColumns.at(AnswerCount).answer == AnswerCount - 1);

} // namespace

std::span<const Column> Columns()
{
    return AllColumns;
}

QString ColumnCaption(const Column& column)
{
    // CaptionLine counts from 1 and answers from 0: answer 0 has caption 1, and the free text
    // comes right after the last answer.
    if (column.field == Answer)
        return CaptionLine(column.answer + 1).trimmed();
    if (column.field == FreeText)
        return CaptionLine(AnswerCount + 1).trimmed();
    return QString::fromUtf8(column.name.data(), qsizetype(column.name.size()));
}

QString ColumnText(const Column& column, const QString& path, const Application& application,
                   const Origin& origin)
{
    switch (column.field) {
    case Path:
        return path;
    case Answer:
        return application.answers.at(std::size_t(column.answer));
    case FreeText:
        return application.freeText.join(u'\n');
    case Address:
        return application.address;
    case From:
        return origin.from;
    case Date:
        return origin.date;
    case Subject:
        return origin.subject;
    case MessageId:
        return origin.messageId;
    case Source:
        return origin.source;
    case Repeats:
        return origin.repeats;
    case Attachments: {
        QStringList lines;
        for (const Attachment& attachment : origin.attachments)
            lines << AttachmentText(attachment);
        return lines.join(u'\n');
    }
    }
    // Reached only by a value outside the enum, as each Field has its case above.
    return {};
}
