#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "mail_messages.h"
#include "read_command_line.h"
#include "run_notes.h"
#include "run_progress.h"
#include "run_records.h"
#include "saved_attachments.h"

// The run's inputs taken apart: each argument into the files it names
// (a directory's entries, a Maildir's messages), each file by its content
// into messages or an application file, each message into the parts that
// hold an application; every application read is added to `records`.
// Files that are neither are named once per argument.
class InputReading {
public:
    // `attachments`: where to save the files mail carried beside its
    // applications; none saved when null. `verbose`: every passed-over file
    // named, not only the first few. `server`: how a server is read.
    InputReading(RunNotes& notes, RunRecords& records, RunProgress& progress, bool verbose,
                 const AttachmentFolder* attachments = nullptr, ServerOptions server = {})
        : notes_(notes), records_(records), progress_(progress), verbose_(verbose),
          attachments_(attachments), server_(std::move(server))
    {
    }

    // Throws RunStopped when a signal asked the run to stop: between files
    // and between messages, never inside a record.

    // `depth`: how many folders deep below an argument given.
    void readArgument(const std::string& argument, int depth = 0);

private:
    // One file; running out of memory on it costs only it.
    void guarded(const std::string& path, bool listed, std::vector<std::string>& neither);
    void readFolder(const std::string& folder, int depth);
    // A folder on an IMAP server, its messages read as a Maildir's are.
    void readServer(const std::string& url);
    void guardedBytes(const QByteArray& bytes, const QString& where);
    // `moved`: `path` is where a listed Maildir message went meanwhile.
    void readFile(const std::string& path, bool listed, std::vector<std::string>& neither,
                  bool moved = false);
    template <typename Reading>
    // `fd`: the file GMime reads, for how far it got; -1 for none.
    void readMessages(const std::string& path, const QString& name, int fd, const Reading& reading);
    // The application's nickname when it was read, else empty.
    QString readApplication(QByteArrayView bytes, const QString& path, Origin origin,
                            const QStringList& notes, qint64 time);
    void saveAttachments(const MailMessage& message, const QString& where, const QString& owner);

    RunNotes& notes_;
    RunRecords& records_;
    RunProgress& progress_;
    bool verbose_;
    const AttachmentFolder* attachments_;
    ServerOptions server_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> foldersRead_; // by DirectoryIdentity
};
