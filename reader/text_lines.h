#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Where a file stops being what was expected: its line (from 1) and what
// should have been there.
struct LineFailure {
    qsizetype line = 0;
    QString expected;
};

// A file's text split into lines, each without its line end; the lines are
// views into `text`.
struct TextLines {
    QString text;
    QList<QStringView> lines;
    QStringList notes; // how the file differs from what the program writes, once each
    std::optional<LineFailure> failure;
};

// Decodes the file's bytes: Windows-1252 as the program writes it, or the
// same text re-encoded as UTF-8 (with or without a byte order mark) by a
// mail client. Accepts LF for CR LF and a missing last line end with a note.
// Control characters and bytes Windows-1252 leaves undefined become '?', as
// the writer makes them, with a note. NUL bytes, UTF-16 and CR-only line
// ends are failures.
TextLines SplitTextLines(QByteArrayView bytes);

// The offset of the first byte that is not part of well-formed UTF-8
// (shortest form, no surrogates, at most U+10FFFF); -1 when all are.
qsizetype FirstInvalidUtf8(QByteArrayView bytes);
