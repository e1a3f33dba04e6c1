#pragma once

#include <QByteArrayView>

#include <optional>

// An application pasted into a mail's text among other lines (a greeting
// above it, a signature below): the lines from its banner's first line,
// found 29 lines above its title, to its closing box's last line.
struct PastedExcerpt {
    qsizetype firstLine = 1; // where it starts in the text, from 1
    QByteArrayView bytes;
};

// The excerpt, when the text holds more than the application; nothing when
// the marks are not found or nothing surrounds them.
std::optional<PastedExcerpt> PastedApplication(QByteArrayView text);
