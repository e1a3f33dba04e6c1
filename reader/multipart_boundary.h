#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The boundary of a multipart's Content-Type as GMime reads it: nullopt
// when the value is no multipart's or names none. Its plain form (a type,
// then parameters of a token without RFC 2231's '*', "=", a token or a
// quoted string without escapes, white space and folded lines between
// them) is read here, as GMime's parse takes some 20,000 instructions a
// value; any other form is given to GMime.
std::optional<QByteArray> MultipartBoundary(QByteArrayView value);
