#pragma once

#include <QString>

#include <string>

#include "app_file_reading.h"

// The ways a read application is printed, UTF-8 each. `path` is the file's
// name as given, "-" for standard input.

// For a person: the file's name, then each caption with its answer, the free
// text and the address. Control characters of the path are shown as '?'.
std::string PlainBlock(const QString& path, const Application& application);

// One JSON object on one line.
std::string JsonLine(const QString& path, const Application& application);

// RFC 4180: a header row, then one row per file; the free text's lines are
// joined by LF inside their field.
std::string CsvHeader();
std::string CsvRow(const QString& path, const Application& application);
