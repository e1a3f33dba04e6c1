/*
 * Turns one read application into text in three forms: a block for a person, a JSON line and a CSV
 * row. Each form walks Columns() and gets its values from ColumnText, so keys, header and fields
 * keep the same order. What differs is the escaping, which the helpers at the top do as each value
 * is appended. The functions build and return strings and write to no file or stream themselves.
 */
#include "output_formats.h"

#include <array>
#include <cstdio>

#include "shown_text.h"

namespace {

constexpr int CaptionColumn = 51;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

void AppendJsonString(std::string& out, const QString& text)
{
    out += '"';
    AppendEscaped(
        out, text, [](char16_t c) { return c == u'"' || c == u'\\' || ActsOnTerminal(c); },
        [](std::string& into, char16_t c) {
            if (c == u'"' || c == u'\\') {
                into += '\\';
                into += char(c);
                return;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
            into += hex;
        });
    out += '"';
}

void AppendCsvField(std::string& out, const QString& text, CsvStyle style)
{
    // SpreadsheetSafe sees the value before CellText does, so that it judges the first character
    // as it was sent. Whether quotes are needed is decided on the result, as that is what gets
    // written.
    const std::string value =
        style == CsvStyle::Exact ? Utf8(text) : CellText(SpreadsheetSafe(text), u'\n');
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A caption padded to the answers' column, then the value.
std::string HeadLine(std::string caption, const QString& value)
{
    // Pads with spaces to a fixed width, so that values stand under each other. An empty caption
    // gives a line of only spaces before its value, which PlainBlock uses for the second
    // attachment onwards.
    caption.resize(CaptionColumn, ' ');
    return caption + ShownText(value) + '\n';
}

} // namespace

// Only the first character counts: -5 becomes '-5, while 5-1 stays as it is. The test for an empty
// value must come first, as front() needs a character.
QString SpreadsheetSafe(const QString& value)
{
    // A spreadsheet takes a field that begins so for a formula.
    if (!value.isEmpty() && QStringView(u"=+-@\t\r").contains(value.front()))
        return u'\'' + value;
    return value;
}

std::string PlainBlock(const QString& path, const Application& application, const Origin& origin)
{
    std::string out = "==> " + ShownText(path) + " <==\n";
    // Calls line for the columns of one group in table order. The order of the groups in the block
    // is that of the calls below, not that of the table.
    const auto each = [&](ColumnGroup group, const auto& line) {
        for (const Column& column : Columns())
            if (column.group == group)
                line(column, ColumnText(column, path, application, origin));
    };
    if (origin.mail)
        each(ColumnGroup::Traces, [&](const Column& column, const QString& value) {
            // The attachments' joined text is not used here: each gets a line of its own, with the
            // caption on the first only. With none, no line is written.
            if (column.field != Field::Attachments)
                out += HeadLine(std::string(column.name), value);
            else
                for (std::size_t i = 0; i < origin.attachments.size(); ++i)
                    out += HeadLine(i == 0 ? std::string(column.name) : std::string(),
                                    AttachmentText(origin.attachments.at(i)));
        });
    each(ColumnGroup::Marks, [&](const Column& column, const QString& value) {
        if (!value.isEmpty())
            out += HeadLine(std::string(column.name), value);
    });
    each(ColumnGroup::Answers, [&](const Column& column, const QString&) {
        // The free text goes below its caption, each line indented by two spaces, and is taken
        // from the list so that every line is escaped by itself.
        if (column.field == Field::FreeText) {
            out += Utf8(ColumnCaption(column)) + '\n';
            for (const QString& line : application.freeText)
                out += "  " + ShownText(line) + '\n';
        } else {
            out += HeadLine(Utf8(ColumnCaption(column)),
                            ColumnText(column, path, application, origin));
        }
    });
    out += '\n';
    return out;
}

std::string JsonLine(const QString& path, const Application& application, const Origin& origin)
{
    std::string out;
    for (const Column& column : Columns()) {
        // An empty out means the first key, which opens the object; later keys get a comma.
        out += out.empty() ? "{\"" : ",\"";
        out += column.key;
        out += "\":";
        if (column.field == Field::Attachments) {
            out += '[';
            for (const Attachment& attachment : origin.attachments) {
                // After an element out ends in a closing brace, so a '[' at its end can only be
                // the one that opened the list.
                out += out.back() == '[' ? "{\"name\":" : ",{\"name\":";
                AppendJsonString(out, attachment.name);
                out += ",\"size\":" + std::to_string(attachment.size) + ",\"type\":";
                AppendJsonString(out, attachment.type);
                out += '}';
            }
            out += ']';
            continue;
        }
        // Values are JSON strings except for two columns: the attachments, a list of objects, and
        // the free text, a list of its lines. Either list is written as [] when empty.
        if (column.field != Field::FreeText) {
            AppendJsonString(out, ColumnText(column, path, application, origin));
            continue;
        }
        out += '[';
        for (qsizetype i = 0; i < application.freeText.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendJsonString(out, application.freeText.at(i));
        }
        out += ']';
    }
    out += "}\n";
    return out;
}

std::string CsvHeader()
{
    std::string out;
    for (const Column& column : Columns()) {
        if (!out.empty())
            out += ',';
        out += column.key;
    }
    out += "\r\n";
    return out;
}

std::string CsvRow(const QString& path, const Application& application, const Origin& origin,
                   CsvStyle style)
{
    std::string out;
    for (const Column& column : Columns()) {
        if (!out.empty())
            out += ',';
        // Line breaks within the free text or the attachments put the field in quotes, so a row
        // may span several lines.
        AppendCsvField(out, ColumnText(column, path, application, origin), style);
    }
    out += "\r\n";
    return out;
}
