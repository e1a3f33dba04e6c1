#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The mail programs the notice knows, and how each is asked to open a new
// message with the file attached: by its own command line, never through a
// shell and never two ways at once.
enum class MailClientKind {
    Thunderbird, // also Icedove: -compose "to=...,attachment=..."
    Evolution,   // a mailto: URI with attach=
    ClawsMail,   // --compose MAILTO --attach FILE
    KMail,       // --subject ... --body ... --attach FILE ADDRESS
    Sylpheed,    // --compose MAILTO --attach FILE
    NoAttach,    // a mail program with no way to attach from outside (Geary)
    WebBrowser,  // web mail: the file must be attached by hand
    Unknown,     // a program not in the table: not trusted to attach
};

struct MailClient {
    MailClientKind kind = MailClientKind::Unknown;
    QString name;       // as the desktop names it ("Thunderbird")
    QByteArray program; // what to run (a name looked up in PATH, or a path)
};

// What the new message holds.
struct MailDraft {
    QString address;
    QString subject;
    QString body;
    QByteArray attachment; // a path; empty for none
};

// The kind of a program, from its file name (and, for a browser, the
// desktop entry's categories and MIME types).
MailClientKind KindOfMailProgram(const QByteArray& program, const QString& categories = {},
                                 const QString& mimeTypes = {});

// The program's name as the applicant knows it ("Thunderbird"), else the
// program's file name.
QString MailClientName(MailClientKind kind, const QByteArray& program);

// Whether the kind takes an attachment by its command line.
bool AttachesByCommandLine(MailClientKind kind);

// The command line that opens the draft in the client: with the attachment
// where the kind takes one, else a mailto: URI without it.
QList<QByteArray> ComposeCommand(const MailClient& client, const MailDraft& draft);

// mailto:ADDRESS?subject=...&body=... (and attach=file://... when given),
// every value percent-encoded.
QByteArray MailtoUri(const MailDraft& draft, const QByteArray& attachKey = {});
