#pragma once

#include <QString>

#include <string>

#include "output_columns.h"

// How CSV fields are written.
enum class CsvStyle {
    Safe,  // for spreadsheets: a leading ' before = + - @ TAB CR; controls escaped
    Exact, // for scripts: the values as they are
};

// The ways a read application is printed, UTF-8 each. `path` is the file's
// name as given (NameText of its bytes), "-" for standard input.

// For a person: the file's name and the mail's head, then each caption with
// its answer, the free text and the address. Characters that act on a
// terminal are shown escaped (\xHH, \uHHHH).
std::string PlainBlock(const QString& path, const Application& application,
                       const Origin& origin = {});

// One JSON object on one line; every control, line separator and
// bidirectional character escaped as \uHHHH, which JSON reads back exactly.
std::string JsonLine(const QString& path, const Application& application,
                     const Origin& origin = {});

// RFC 4180: a header row, then one row per file; the free text's lines are
// joined by LF inside their field.
std::string CsvHeader();
std::string CsvRow(const QString& path, const Application& application, const Origin& origin = {},
                   CsvStyle style = CsvStyle::Safe);

// A field as CsvStyle::Safe writes it, before quoting.
QString SpreadsheetSafe(const QString& value);
