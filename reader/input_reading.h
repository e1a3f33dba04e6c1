#pragma once

#include <string>

#include "mail_messages.h"
#include "run_notes.h"
#include "run_records.h"

// The run's inputs taken apart: each argument into the files it names
// (a directory's entries, a Maildir's messages), each file by its content
// into messages or an application file, each message into the parts that
// hold an application; every application read is added to `records`.
// Files that are neither are named once per argument.
class InputReading {
public:
    InputReading(RunNotes& notes, RunRecords& records) : notes_(notes), records_(records) {}

    void readArgument(const std::string& argument);

private:
    // One file; running out of memory on it costs only it.
    void guarded(const std::string& path, bool listed, std::vector<std::string>& neither);
    void readFile(const std::string& path, bool listed, std::vector<std::string>& neither);
    template <typename Reading>
    void readMessages(const std::string& path, const QString& name, ContentKind kind,
                      const Reading& reading);
    void readApplication(QByteArrayView bytes, const QString& path, Origin origin,
                         const QStringList& notes, qint64 time);

    RunNotes& notes_;
    RunRecords& records_;
};
