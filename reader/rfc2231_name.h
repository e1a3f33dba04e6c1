#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The file name an RFC 2231 parameter of a raw header value gives
// (`filename*=utf-8''a%00b.app`, or in sections `filename*0*=`,
// `filename*1=` ...), every byte it decodes to kept: GMime hands names over
// as C strings, which end at a %00. nullopt when the value has no such
// parameter.
std::optional<QString> Rfc2231Value(QByteArrayView raw, QByteArrayView parameter);
