/*
 * Finds the extended and sectioned forms of one parameter in a raw header value and rebuilds its
 * text. A scan from semicolon to semicolon collects the sections by number; they are then
 * percent-decoded, joined as bytes and converted from the charset that the first one names. Bytes
 * stay in QByteArray up to the end, so a decoded zero byte does not cut the name short.
 */
#include "rfc2231_name.h"

#include <QStringDecoder>

#include <map>

namespace {

struct Section {
    QByteArray value;
    bool extended = false; // percent-encoded, the first with charset'language'
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArray PercentDecoded(QByteArrayView value)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // An incomplete or non-hex escape is kept as it stands: "%41" gives "A", while "%4" and
        // "%zz" stay unchanged.
        if (value[i] == '%' && i + 2 < value.size() && hex(value[i + 1]) >= 0 &&
            hex(value[i + 2]) >= 0) {
            bytes += char(hex(value[i + 1]) * 16 + hex(value[i + 2]));
            i += 2;
        } else {
            bytes += value[i];
        }
    }
    return bytes;
}

} // namespace

std::optional<QString> Rfc2231Value(QByteArrayView raw, QByteArrayView parameter)
{
    // Ordered by section number, so `filename*1=b; filename*0=a` still gives "ab".
    std::map<int, Section> sections;
    for (qsizetype at = 0; at < raw.size();) {
        // name*N*=value, name*N=value or name*=value, after a ';'.
        const qsizetype semicolon = raw.indexOf(';', at);
        if (semicolon < 0)
            break;
        qsizetype i = semicolon + 1;
        while (i < raw.size() && IsSpace(raw[i]))
            ++i;
        // Moves past the semicolon before any `continue`, so each round makes progress.
        at = i;
        // The 2 is for the '*' and '=' that must follow the name; checking the length first keeps
        // sliced() and the index in range.
        if (raw.size() - i < parameter.size() + 2 ||
            raw.sliced(i, parameter.size()).compare(parameter, Qt::CaseInsensitive) != 0 ||
            raw[i + parameter.size()] != '*')
            continue;
        i += parameter.size() + 1;
        int number = -1;
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
            number = std::max(number, 0) * 10 + (raw[i++] - '0');
        // Without a number, as in `filename*=`, the value is always extended; `filename*0=` is
        // plain and `filename*0*=` extended.
        bool extended = number < 0;
        if (i < raw.size() && raw[i] == '*') {
            extended = true;
            ++i;
        }
        if (i >= raw.size() || raw[i] != '=')
            continue;
        ++i;
        QByteArray value;
        if (i < raw.size() && raw[i] == '"') {
            for (++i; i < raw.size() && raw[i] != '"'; ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else {
            while (i < raw.size() && raw[i] != ';' && !IsSpace(raw[i]))
                value += raw[i++];
        }
        // `filename*=` and `filename*0=` share key 0, and a later section of the same number
        // replaces the earlier one.
        sections[std::max(number, 0)] = {value, extended};
        at = i;
    }
    if (sections.empty())
        return std::nullopt;
    QByteArray charset;
    QByteArray bytes;
    for (auto& [number, section] : sections) {
        QByteArrayView value = section.value;
        if (number == 0 && section.extended) {
            const qsizetype first = value.indexOf('\'');
            const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
            // "utf-8'en'a%20b" gives charset "utf-8" and value "a%20b". With fewer than two
            // apostrophes the whole value is kept and the charset stays empty.
            if (second >= 0) {
                charset = value.first(first).toByteArray().toLower();
                value = value.sliced(second + 1);
            }
        }
        // Joined as bytes before any charset conversion, so a character split between sections
        // survives: "%C3" and then "%A9" give one "é".
        bytes += section.extended ? PercentDecoded(value) : value.toByteArray();
    }
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii")
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(charset.constData());
    // A charset that Qt has no decoder for is read as UTF-8 rather than losing the name.
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return QString(decoder(bytes));
}
