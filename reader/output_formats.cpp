#include "output_formats.h"

#include <array>
#include <cstdio>

namespace {

// The names of the answers in JSON and CSV, in the file's order.
constexpr std::array<const char*, AnswerCount> AnswerKeys = {
    "nickname",   "country",          "languages",         "email",   "heard_of_us", "apply_as",
    "active_for", "output_per_month", "favourite_program", "best_at",
};

constexpr int CaptionColumn = 51;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

std::string Shown(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = u'?';
    return Utf8(shown);
}

void AppendJsonString(std::string& out, const QString& text)
{
    out += '"';
    for (const char c : Utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendCsvField(std::string& out, const QString& text)
{
    const std::string value = Utf8(text);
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

} // namespace

std::string PlainBlock(const QString& path, const Application& application)
{
    std::string out = "==> " + Shown(path) + " <==\n";
    for (int i = 0; i < AnswerCount; ++i) {
        std::string caption = Utf8(CaptionLine(i + 1).trimmed());
        caption.resize(CaptionColumn, ' ');
        out += caption + Utf8(application.answers.at(std::size_t(i))) + '\n';
    }
    out += Utf8(CaptionLine(AnswerCount + 1).trimmed()) + '\n';
    for (const QString& line : application.freeText)
        out += "  " + Utf8(line) + '\n';
    std::string sentTo = "Sent to";
    sentTo.resize(CaptionColumn, ' ');
    out += sentTo + Utf8(application.address) + "\n\n";
    return out;
}

std::string JsonLine(const QString& path, const Application& application)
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
    out += "}\n";
    return out;
}

std::string CsvHeader()
{
    std::string out = "path";
    for (const char* key : AnswerKeys)
        out += std::string(",") + key;
    out += ",free_text,address\r\n";
    return out;
}

std::string CsvRow(const QString& path, const Application& application)
{
    std::string out;
    AppendCsvField(out, path);
    for (const QString& answer : application.answers) {
        out += ',';
        AppendCsvField(out, answer);
    }
    out += ',';
    AppendCsvField(out, application.freeText.join(u'\n'));
    out += ',';
    AppendCsvField(out, application.address);
    out += "\r\n";
    return out;
}
