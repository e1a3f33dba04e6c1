/*
 * Turns an argument into application records and the notes that go with them. readArgument sends
 * an IMAP URL to readServer and lists anything else, reading the files first and then going down
 * through readFolder, which calls it again. readFile judges a file by its first bytes: messages go
 * through readMessages, which hands their parts to readApplication, while an application file goes
 * to readApplication directly. Failures are put in notes_ and the reading goes on with the next
 * input, while RunStopped passes through to the caller. foldersRead_ is kept across arguments, so
 * a folder met below one is not read again below another.
 */
#include "input_reading.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "app_file_reading.h"
#include "imap_address.h"
#include "imap_cache.h"
#include "imap_password.h"
#include "imap_session.h"
#include "input_files.h"
#include "mail_origins.h"
#include "pasted_text.h"
#include "run_interrupt.h"
#include "shown_text.h"

namespace {

// How much of a file is looked at to tell what it is.
constexpr qsizetype HeadSize = 64 * 1024;

// The sizes are compared first because the subtraction is unsigned: for "a" and ".app" it would
// wrap round to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A path without a slash is given back whole; "box/cur/12" gives "12".
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How many passed-over names a note gives without --verbose.
constexpr std::size_t NamesShown = 10;

// The handlers here catch std::bad_alloc and nothing else, so RunStopped leaves through guarded
// and readMessages without being noted as a failure of the file.
void StopWhenAsked()
{
    if (StopSignal() != 0)
        throw RunStopped();
}

// Gives 0 for what is gone or is not a regular file. The result goes into the progress total and
// nowhere else, so a 0 makes the total too small but does not change what is read.
std::int64_t SizeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

} // namespace

void InputReading::readArgument(const std::string& argument, int depth)
{
    // A URL counts at depth 0 alone: a folder found inside a directory is never taken for a
    // server.
    if (depth == 0 && IsImapUrl(argument))
        return readServer(argument);
    // Marks the argument's own directory as read, so that a link below it leading back is passed
    // over in readFolder. An inode of 0 means unknown and is not kept, or all unknown folders
    // would pass for the same one. Deeper folders were already marked by readFolder.
    if (const auto identity = DirectoryIdentity(argument); depth == 0 && identity.second != 0)
        foldersRead_.insert(identity);
    const ArgumentFiles files = FilesOf(argument);
    if (!files.problem.empty()) {
        notes_.fail(ShownName(argument) + ": " + files.problem);
        return;
    }
    if (files.directory && files.paths.empty() && files.folders.empty()) {
        notes_.note(ShownName(argument) +
                    (files.maildir ? ": a Maildir with no messages" : ": holds no files"));
        return;
    }
    // The sizes of this listing are added before its first file is read; folders below add theirs
    // when they are reached.
    for (const std::string& path : files.paths)
        progress_.addTotal(SizeOf(path));
    // Filled by readFile through guarded, and named in one note after the loop. A folder below has
    // its own list, since it goes through readArgument again.
    std::vector<std::string> neither;
    for (const std::string& path : files.paths) {
        StopWhenAsked();
        // An entry of a plain directory that is itself a Maildir is read as a folder. Within a
        // Maildir the entries are messages, so the test is skipped there.
        if (files.directory && !files.maildir && IsDirectory(path) && IsMaildir(path)) {
            readFolder(path, depth);
            continue;
        }
        guarded(path, files.directory, neither);
    }
    if (!neither.empty()) {
        // With 13 names and no --verbose, the note begins "13 files", gives ten names and ends
        // with "(3 more; ...)". With ten or fewer, all are named and the count is left out.
        const std::size_t shown = verbose_ ? neither.size() : std::min(neither.size(), NamesShown);
        std::string names;
        for (std::size_t i = 0; i < shown; ++i)
            names += (names.empty() ? "" : ", ") + ShownName(neither.at(i));
        if (shown < neither.size())
            names += ", ... (" + std::to_string(neither.size() - shown) +
                     " more; --verbose names them all)";
        notes_.note(ShownName(argument) + ": " +
                    (neither.size() > shown ? std::to_string(neither.size()) + " files " : "") +
                    "neither application files nor messages, not read: " + names);
    }
    for (const std::string& folder : files.folders)
        readFolder(folder, depth);
}

void InputReading::readFolder(const std::string& folder, int depth)
{
    // A folder a link leads back to, or one reached twice, is read once.
    if (const auto identity = DirectoryIdentity(folder);
        identity.second != 0 && !foldersRead_.insert(identity).second)
        return;
    // A tree of folders ends somewhere, even one that links back to itself.
    constexpr int MaxFolderDepth = 32;
    // An argument is at depth 0 and its folders at 1, so a folder at depth 32 is still read and
    // one below it gets this note.
    if (depth >= MaxFolderDepth)
        return notes_.note(ShownName(folder) + ": folders nested more than " +
                           std::to_string(MaxFolderDepth) + " deep; not read");
    readArgument(folder, depth + 1);
}

void InputReading::guarded(const std::string& path, bool listed, std::vector<std::string>& neither)
{
    try {
        readFile(path, listed, neither);
    } catch (const std::bad_alloc&) {
        notes_.fail(ShownName(path) + ": not enough memory to read it; not read");
    }
}

// An argument given by itself counts as named: whatever is wrong with it is a failure. A listed
// entry that is neither messages nor an application goes into `neither` instead.
void InputReading::readFile(const std::string& path, bool listed, std::vector<std::string>& neither,
                            bool moved)
{
    // A file a directory holds is read when it is a message or an
    // application; one whose name says it is an application is read as one
    // whatever it holds, so that its fault is named.
    const bool named = !listed || EndsWith(path, ".app");
    const QString name = NameText(path);
    if (path == StandardInputName) {
        notes_.flushOutput(); // what was written stays whole however the wait ends
        const LoadedFile loaded = LoadFile(path);
        if (!loaded.bytes)
            return notes_.fail(ShownName(path) + ": " + loaded.problem);
        // The view's first() must not be asked for more bytes than there are, so shorter input is
        // looked at whole.
        const ContentKind kind = KindOfContent(
            QByteArrayView(*loaded.bytes).first(std::min(loaded.bytes->size(), HeadSize)));
        progress_.atFile(name, loaded.bytes->size());
        // The bytes are already in memory, so -1 tells readMessages that there is no file position
        // to report.
        if (kind != ContentKind::Other)
            return readMessages(path, name, -1, [&](const EachMessage& each) {
                return ReadMessages(*loaded.bytes, kind, each, attachments_ != nullptr);
            });
        readApplication(*loaded.bytes, name, FileOrigin(name), {}, 0);
        return;
    }

    const OpenedFile opened = OpenRegularFile(path);
    // The comparison depends on the exact wording of OpenRegularFile's problem; if that changes
    // alone, a message moved meanwhile is reported as unreadable. `moved` is true on the second
    // try, so a file that keeps moving is followed once and not without end.
    if (listed && !moved &&
        opened.problem == "cannot read: " + std::string(std::strerror(ENOENT))) {
        // Moved by a mail program since its folder was listed.
        if (const std::string now = MovedMaildirMessage(path); !now.empty())
            return readFile(now, listed, neither, true);
    }
    if (!opened.problem.empty()) {
        // A listed entry that was refused for another reason than "cannot read" is merely passed
        // over. One that could not be read is a failure even when its name says nothing, since it
        // may have been a message.
        if (!named && opened.problem.find("cannot read") == std::string::npos)
            neither.push_back(BaseName(path));
        else
            notes_.fail(ShownName(path) + ": " + opened.problem);
        return;
    }
    // HeadOf leaves the offset where it was, so ReadMessages and ReadWhole below still begin at
    // the start of the file.
    const QByteArray head = HeadOf(opened.fd.get(), HeadSize);
    const ContentKind kind = KindOfContent(head);
    progress_.atFile(name, opened.size);
    // Comes before the size check: a mailbox may be larger than MaxAppFileSize, as it is read
    // message by message.
    if (kind != ContentKind::Other)
        return readMessages(path, name, opened.fd.get(), [&](const EachMessage& each) {
            return ReadMessages(opened.fd.get(), kind, each, attachments_ != nullptr);
        });
    if (!named && !HasApplicationMarks(head)) {
        neither.push_back(BaseName(path));
        return;
    }
    // Refused on the size seen at opening, before memory is taken for it. ReadWhole keeps to the
    // same limit while reading, should the file have grown since.
    if (opened.size > MaxAppFileSize)
        return notes_.fail(ShownName(path) + ": " + TooLarge(opened.size));
    const LoadedFile loaded = ReadWhole(opened.fd.get(), opened.size);
    if (!loaded.bytes)
        return notes_.fail(ShownName(path) + ": " + loaded.problem);
    readApplication(*loaded.bytes, name, FileOrigin(name), {}, 0);
}

// `reading` takes a callback for a message and returns a MessagesRead, so that a file, standard
// input and a fetched message share this code. What concerns one message is done in the callback;
// what concerns the whole source is noted after `reading` returns.
template <typename Reading>
void InputReading::readMessages(const std::string& path, const QString& name, int fd,
                                const Reading& reading)
{
    std::vector<int> empty;
    const MessagesRead read = reading([&](MailMessage&& message, int number) {
        StopWhenAsked();
        // message.end is used as a position in the file; without a file there is none, and 0 is
        // given.
        progress_.message(fd >= 0 ? message.end : 0);
        const QString where = MessagePlace(name, number);
        if (!message.notes.isEmpty())
            notes_.note(ShownText(where) + ": " + ShownText(message.notes.join(u"; ")));
        QString owner; // whom the attachments are saved for: the first applicant
        for (const MailPart& part : message.parts) {
            // Running out of memory on one part costs only it.
            try {
                const QString nickname = readApplication(
                    part.bytes, name, MailOrigin(message, part, where), part.notes, message.time);
                // readApplication returns an empty string when it fails, so the owner comes from
                // the first part that was read, not simply the first part.
                if (owner.isEmpty())
                    owner = nickname;
            } catch (const std::bad_alloc&) {
                notes_.fail(ShownText(MailOrigin(message, part, where).source) +
                            ": not enough memory to read it; passed by");
            }
        }
        if (message.parts.empty() && !message.attachments.empty()) {
            // A ZIP that came apart from its application is named, not passed over.
            QStringList files;
            for (const Attachment& attachment : message.attachments)
                files << AttachmentText(attachment);
            notes_.note(ShownText(where) + ": no application in it, only " +
                        (files.size() == 1 ? "an attachment: " : "attachments: ") +
                        ShownText(files.join(QStringLiteral(", "))));
        } else if (message.parts.empty()) {
            empty.push_back(number);
        }
        // Attachments are saved even when no application was read. The folder is then named after
        // the sender, or "unknown" when there is none.
        if (attachments_ && !message.attachments.empty())
            saveAttachments(message, where,
                            owner.isEmpty() ? (message.from.isEmpty() ? QStringLiteral("unknown")
                                                                      : message.from)
                                            : owner);
    });
    if (read.withoutSeparators)
        notes_.note(ShownName(path) + ": " + std::to_string(read.count) +
                    " messages one after another without separator lines; read as " +
                    std::to_string(read.count) + " messages");
    // Messages handed over before the problem arose have been dealt with, and their records stay.
    if (!read.problem.empty())
        notes_.fail(ShownName(path) + ": " + read.problem);
    if (!empty.empty()) {
        // A first number of 0 means the message has no number to list, so the note does without
        // one.
        if (empty.front() == 0) {
            notes_.note(ShownName(path) + ": a message with no application in it");
            return;
        }
        std::string numbers;
        // With 25 such messages the note says 25, lists the first 20 numbers and ends in ", ...".
        for (std::size_t i = 0; i < empty.size() && i < 20; ++i)
            numbers += (i == 0 ? "" : ", ") + std::to_string(empty.at(i));
        if (empty.size() > 20)
            numbers += ", ...";
        notes_.note(ShownName(path) + ": " + std::to_string(empty.size()) +
                    (empty.size() == 1 ? " message" : " messages") +
                    " with no application in it: " + numbers);
    }
}

QString InputReading::readApplication(QByteArrayView bytes, const QString& path, Origin origin,
                                      const QStringList& notes, qint64 time)
{
    const std::string label = ShownText(origin.source);
    AppFileReading reading = ReadAppFile(bytes);
    // The bytes are tried whole first; the search for a pasted application is for mail alone,
    // where other text may surround it. A file's failure stands as it is.
    if (!reading.application && origin.mail) {
        // Pasted among other lines of the mail's text.
        if (const auto pasted = PastedApplication(bytes)) {
            reading = ReadAppFile(pasted->bytes);
            if (reading.application)
                reading.notes.prepend(QStringLiteral("read from line %1 of the mail's text; "
                                                     "the lines around it left out")
                                          .arg(pasted->firstLine));
            else
                reading.failure.line += pasted->firstLine - 1;
        }
    }
    if (!reading.application) {
        notes_.fail(label + ':' + std::to_string(reading.failure.line) + ": expected " +
                    ShownText(reading.failure.expected));
        return {};
    }
    std::vector<std::string> shown;
    // The part's own notes come first, then the reader's, headed by the one about pasted text if
    // there is one.
    for (const QString& text : notes + reading.notes)
        shown.push_back(ShownText(text));
    if (!shown.empty())
        notes_.hold(label, shown);

    // Taken before the next line moves the application into the record; neither it nor `origin`
    // may be used after that.
    const QString nickname = reading.application->answers.at(0);
    records_.add({path, std::move(*reading.application), std::move(origin), time, 0});
    progress_.found();
    // An application without a nickname still gives a non-empty result, since callers take an
    // empty one for a failure.
    return nickname.isEmpty() ? QStringLiteral("application") : nickname;
}

// Needs attachments_ to be set; readMessages checks that before calling.
void InputReading::saveAttachments(const MailMessage& message, const QString& where,
                                   const QString& owner)
{
    // Ten characters are the day when the date begins like 2024-05-01; the folder asked for is
    // then "OWNER 2024-05-01".
    const QString day = message.date.isEmpty() ? QStringLiteral("undated") : message.date.left(10);
    const AttachmentFolder::Folder folder = attachments_->newFolder(owner + u' ' + day);
    if (!folder.problem.empty())
        return notes_.fail(ShownText(where) + ": attachments not saved: " + folder.problem);
    std::size_t saved = 0;
    for (std::size_t i = 0; i < message.attachments.size(); ++i) {
        const Attachment& attachment = message.attachments.at(i);
        const AttachmentFolder::File file = AttachmentFolder::newFile(
            folder, attachment.name.isEmpty() ? QStringLiteral("attachment") : attachment.name);
        // The first problem found is the one reported: making the file, then what the attachment
        // brought with it, then writing. It costs this attachment alone, and the loop goes on.
        std::string problem = file.problem;
        if (problem.empty())
            problem = attachment.problem;
        // Content spooled to a stream is written from its descriptor, other content from memory.
        if (problem.empty())
            problem = attachment.spooled
                          ? AttachmentFolder::write(file, ::fileno(attachment.spooled.get()))
                          : AttachmentFolder::write(file, attachment.bytes);
        if (!problem.empty())
            notes_.fail(ShownText(where) + ": " + ShownText(AttachmentText(attachment)) +
                        " not saved: " + problem);
        else
            ++saved;
    }
    if (saved > 0)
        notes_.note(ShownText(where) + ": " + std::to_string(saved) +
                    (saved == 1 ? " attachment" : " attachments") + " saved in " +
                    ShownName(folder.path));
}

void InputReading::readServer(const std::string& url)
{
    const std::string shown = ShownName(url);
    std::string problem;
    const ImapAddress address = ParseImapUrl(url, problem);
    if (!problem.empty())
        return notes_.fail(shown + ": " + problem);
    const Password password = PasswordFor(address, server_.passwordCommand, server_.timeoutSeconds);
    if (!password.problem.empty())
        return notes_.fail(shown + ": " + password.problem);
    ImapSession session;
    const ImapSession::Options options{password.text, server_.cacert, server_.timeoutSeconds,
                                       MaxAppFileSize};
    if (problem = session.open(address, options); !problem.empty())
        return notes_.fail(shown + ": " + problem);
    std::uint64_t uidValidity = 0;
    std::int64_t exists = 0;
    // Must come before the cache is made and the folder listed: it fills in uidValidity and
    // exists, which both depend on.
    if (problem = session.examine(address.folder, uidValidity, exists); !problem.empty())
        return notes_.fail(shown + ": " + problem);
    std::vector<ImapSession::Listed> listed;
    if (exists > 0)
        if (problem = session.list(listed); !problem.empty())
            return notes_.fail(shown + ": listing the folder: " + problem);
    // A UID names the same message only while the folder's UIDVALIDITY stays the same, so the
    // cache is opened with both the address and that value.
    const ImapCache cache(address, uidValidity);
    if (!cache.problem().empty())
        notes_.note(shown + ": no cache: " + cache.problem());
    int fetched = 0;
    int cached = 0;
    for (const ImapSession::Listed& message : listed) {
        const QString where = NameText(url + ";UID=" + std::to_string(message.uid));
        // The cache is asked before the size is checked, so the limit applies to messages that
        // would have to be fetched.
        std::optional<QByteArray> bytes = cache.load(message.uid);
        if (bytes) {
            ++cached;
        } else if (message.size > MaxAppFileSize) {
            // Such a message still counts in the total at the end: of 10 listed with 4 cached and
            // 1 too large, the last note says 10 messages, 5 fetched, 4 from the cache.
            notes_.note(ShownText(where) + ": " + std::to_string(message.size) +
                        " bytes, over the " + std::to_string(MaxAppFileSize / (1024 * 1024)) +
                        " MiB a message is fetched with; not read");
            continue;
        } else {
            QByteArray sent;
            // A failed fetch ends the reading of this folder, as the remaining messages would need
            // the same session. Those read before it keep their records.
            if (problem = session.fetch(message.uid, sent); !problem.empty()) {
                notes_.fail(shown + ": " + address.host + " failed while sending UID " +
                            std::to_string(message.uid) + ": " + problem + "; " +
                            std::to_string(fetched + cached) +
                            (fetched + cached == 1 ? " message" : " messages") + " read before it");
                return;
            }
            // A listed size of 0 is not compared. A difference is noted, and the bytes that came
            // are used.
            if (message.size > 0 && sent.size() != message.size)
                notes_.note(ShownText(where) + ": the server said " + std::to_string(message.size) +
                            " bytes and sent " + std::to_string(sent.size()) + "; read as sent");
            // Stored before `sent` is moved from below. A cache with a problem of its own was
            // noted before the loop, so the failure is not repeated for each message.
            if (const std::string stored = cache.store(message.uid, sent);
                !stored.empty() && cache.problem().empty())
                notes_.note(shown + ": not cached: " + stored);
            bytes = std::move(sent);
            ++fetched;
        }
        guardedBytes(*bytes, where);
    }
    session.logout();
    notes_.note(shown + ": " + std::to_string(listed.size()) +
                " messages: " + std::to_string(fetched) + " fetched, " + std::to_string(cached) +
                " from the cache");
}

// The content is taken for a single message without looking at its head, and `where`, the URL with
// the UID, stands in for a file name in the notes. Running out of memory costs this message, and
// readServer goes on to the next.
void InputReading::guardedBytes(const QByteArray& bytes, const QString& where)
{
    try {
        readMessages(where.toStdString(), where, -1, [&](const EachMessage& each) {
            return ReadMessages(bytes, ContentKind::Message, each, attachments_ != nullptr);
        });
    } catch (const std::bad_alloc&) {
        notes_.fail(ShownText(where) + ": not enough memory to read it; not read");
    }
}
