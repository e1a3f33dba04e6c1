#include <gmime/gmime.h>

#include "multipart_boundary.h"

#include <cstring>
#include <memory>

namespace {

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// A Content-Type's value in its plain form, read here: a type, then
// parameters of a token (no '*'), "=", a token or a quoted string without escapes,
// white space and folded lines between them. `multipart` and `boundary`
// tell what it holds; false when it is not in that form.
bool ReadPlainType(QByteArrayView value, bool& multipart, std::optional<QByteArray>& boundary)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto token = [](char c) {
        return c > ' ' && c < 127 && !std::strchr("()<>@,;:\\\"/[]?=", c);
    };
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < value.size() && space(value[at]))
            ++at;
    };
    const auto word = [&](const auto& allowed) {
        const qsizetype from = at;
        while (at < value.size() && allowed(value[at]))
            ++at;
        return value.sliced(from, at - from);
    };
    skipSpace();
    const QByteArrayView type = word(token);
    if (at >= value.size() || value[at] != '/')
        return false;
    ++at;
    if (type.isEmpty() || word(token).isEmpty())
        return false;
    multipart = type.compare("multipart", Qt::CaseInsensitive) == 0;
    for (skipSpace(); at < value.size(); skipSpace()) {
        if (value[at] != ';')
            return false;
        ++at;
        skipSpace();
        if (at >= value.size())
            break; // a ';' at the end
        const QByteArrayView name = word(token);
        skipSpace();
        // A name with '*' is one of RFC 2231's pieces or encoded values
        // ("boundary*0=", "boundary*="), which GMime puts together.
        if (name.isEmpty() || name.contains('*') || at >= value.size() || value[at] != '=')
            return false;
        ++at;
        skipSpace();
        QByteArrayView content;
        if (at < value.size() && value[at] == '"') {
            ++at;
            content = word([](char c) { return c != '"' && c != '\\'; });
            if (at >= value.size() || value[at] != '"')
                return false;
            ++at;
        } else {
            content = word(token);
        }
        if (name.compare("boundary", Qt::CaseInsensitive) == 0) {
            if (boundary)
                return false; // twice: the parser's to settle
            boundary = content.toByteArray();
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> MultipartBoundary(QByteArrayView value)
{
    bool multipart = false;
    std::optional<QByteArray> plain;
    if (ReadPlainType(value, multipart, plain))
        return multipart && plain && !plain->isEmpty() ? plain : std::nullopt;
    const QByteArray text = value.toByteArray();
    const ObjectPtr<GMimeContentType> type(g_mime_content_type_parse(nullptr, text.constData()));
    const char* boundary = type && g_mime_content_type_is_type(type.get(), "multipart", "*")
                               ? g_mime_content_type_get_parameter(type.get(), "boundary")
                               : nullptr;
    if (!boundary || !*boundary)
        return std::nullopt;
    return QByteArray(boundary);
}
