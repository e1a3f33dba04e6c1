#include "output_formats.h"

#include <array>
#include <cstdio>

#include "shown_text.h"

namespace {

// The names of the answers in JSON and CSV, in the file's order.
constexpr std::array<const char*, AnswerCount> AnswerKeys = {
    "nickname",   "country",          "languages",         "email",   "heard_of_us", "apply_as",
    "active_for", "output_per_month", "favourite_program", "best_at",
};

// What a mail adds, after the file's own keys.
constexpr std::array<const char*, 6> OriginKeys = {
    "from", "date", "subject", "message_id", "source", "repeats",
};

std::array<const QString*, 6> OriginValues(const Origin& origin)
{
    return {&origin.from,      &origin.date,   &origin.subject,
            &origin.messageId, &origin.source, &origin.repeats};
}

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
    const std::string value =
        style == CsvStyle::Exact ? Utf8(text) : ShownText(SpreadsheetSafe(text), u'\n');
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A caption padded to the answers' column, then the value.
std::string HeadLine(std::string caption, const QString& value)
{
    caption.resize(CaptionColumn, ' ');
    return caption + ShownText(value) + '\n';
}

} // namespace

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
    if (origin.mail) {
        out += HeadLine("From", origin.from);
        out += HeadLine("Date", origin.date);
        out += HeadLine("Subject", origin.subject);
        out += HeadLine("Message-ID", origin.messageId);
        out += HeadLine("Source", origin.source);
    }
    if (!origin.repeats.isEmpty())
        out += HeadLine("Repeats", origin.repeats);
    for (int i = 0; i < AnswerCount; ++i)
        out += HeadLine(Utf8(CaptionLine(i + 1).trimmed()), application.answers.at(std::size_t(i)));
    out += Utf8(CaptionLine(AnswerCount + 1).trimmed()) + '\n';
    for (const QString& line : application.freeText)
        out += "  " + ShownText(line) + '\n';
    out += HeadLine("Sent to", application.address) + '\n';
    return out;
}

std::string JsonLine(const QString& path, const Application& application, const Origin& origin)
{
    std::string out = "{\"path\":";
    AppendJsonString(out, path);
    for (int i = 0; i < AnswerCount; ++i) {
        out += ",\"";
        out += AnswerKeys.at(std::size_t(i));
        out += "\":";
        AppendJsonString(out, application.answers.at(std::size_t(i)));
    }
    out += ",\"free_text\":[";
    for (qsizetype i = 0; i < application.freeText.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendJsonString(out, application.freeText.at(i));
    }
    out += "],\"address\":";
    AppendJsonString(out, application.address);
    const auto values = OriginValues(origin);
    for (std::size_t i = 0; i < OriginKeys.size(); ++i) {
        out += ",\"";
        out += OriginKeys.at(i);
        out += "\":";
        AppendJsonString(out, *values.at(i));
    }
    out += "}\n";
    return out;
}

std::string CsvHeader()
{
    std::string out = "path";
    for (const char* key : AnswerKeys)
        out += std::string(",") + key;
    out += ",free_text,address";
    for (const char* key : OriginKeys)
        out += std::string(",") + key;
    out += "\r\n";
    return out;
}

std::string CsvRow(const QString& path, const Application& application, const Origin& origin,
                   CsvStyle style)
{
    std::string out;
    AppendCsvField(out, path, style);
    for (const QString& answer : application.answers) {
        out += ',';
        AppendCsvField(out, answer, style);
    }
    out += ',';
    AppendCsvField(out, application.freeText.join(u'\n'), style);
    out += ',';
    AppendCsvField(out, application.address, style);
    for (const QString* value : OriginValues(origin)) {
        out += ',';
        AppendCsvField(out, *value, style);
    }
    out += "\r\n";
    return out;
}
