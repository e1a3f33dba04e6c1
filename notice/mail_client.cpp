/*
 * Sorts mail programs into kinds by file name and builds the argument list that opens a draft in
 * each. The kind from KindOfMailProgram steers ComposeCommand, which picks a -compose field list,
 * separate options or a mailto: URI. Kinds that cannot attach get a mailto: URI without the file.
 * Arguments stay separate list items, so spaces in a value need no shell quoting.
 */
#include "mail_client.h"

#include <QStringList>
#include <QUrl>

namespace {

QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// A file: URI of the path, byte for byte.
QByteArray FileUri(const QByteArray& path)
{
    return "file://" + path.toPercentEncoding("/");
}

// Thunderbird's -compose list splits at a comma outside quotes and ends a
// quoted value at its closing quote: values go in single quotes, with no
// single quote inside (the path, as a URI, has none).
QByteArray ThunderbirdValue(const QString& text)
{
    QString value = text;
    // U+2019 is the typographic apostrophe, so the text still reads the same once the quote that
    // would end the value is gone.
    value.replace(u'\'', QChar(0x2019));
    return '\'' + value.toUtf8() + '\'';
}

} // namespace

MailClientKind KindOfMailProgram(const QByteArray& program, const QString& categories,
                                 const QString& mimeTypes)
{
    // Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole name.
    const QByteArray name = program.mid(program.lastIndexOf('/') + 1);
    if (name == "thunderbird" || name == "icedove" || name == "thunderbird-bin")
        return MailClientKind::Thunderbird;
    if (name == "evolution")
        return MailClientKind::Evolution;
    if (name == "claws-mail")
        return MailClientKind::ClawsMail;
    if (name == "kmail" || name == "kmail2")
        return MailClientKind::KMail;
    if (name == "sylpheed")
        return MailClientKind::Sylpheed;
    if (name == "geary")
        return MailClientKind::NoAttach;
    // Tested after the mail programs' names, so that a mail program whose entry also lists http
    // keeps its own kind.
    const QStringList category = categories.split(u';', Qt::SkipEmptyParts);
    if (category.contains(QStringLiteral("WebBrowser")) ||
        mimeTypes.contains(QStringLiteral("x-scheme-handler/http")))
        return MailClientKind::WebBrowser;
    // Callers that know just a command line pass no categories or types, so a browser must also be
    // recognised by name.
    for (const char* browser : {"firefox", "firefox-esr", "chromium", "chromium-browser",
                                "google-chrome", "google-chrome-stable", "epiphany", "falkon",
                                "konqueror", "midori", "brave-browser", "opera", "vivaldi"})
        if (name == browser)
            return MailClientKind::WebBrowser;
    return MailClientKind::Unknown;
}

QString MailClientName(MailClientKind kind, const QByteArray& program)
{
    switch (kind) {
    case MailClientKind::Thunderbird:
        return QStringLiteral("Thunderbird");
    case MailClientKind::Evolution:
        return QStringLiteral("Evolution");
    case MailClientKind::ClawsMail:
        return QStringLiteral("Claws Mail");
    case MailClientKind::KMail:
        return QStringLiteral("KMail");
    case MailClientKind::Sylpheed:
        return QStringLiteral("Sylpheed");
    default:
        return QString::fromLocal8Bit(program.mid(program.lastIndexOf('/') + 1));
    }
}

bool AttachesByCommandLine(MailClientKind kind)
{
    // Must agree with ComposeCommand: these are the kinds for which it passes the attachment on.
    switch (kind) {
    case MailClientKind::Thunderbird:
    case MailClientKind::Evolution:
    case MailClientKind::ClawsMail:
    case MailClientKind::KMail:
    case MailClientKind::Sylpheed:
        return true;
    default:
        return false;
    }
}

QByteArray MailtoUri(const MailDraft& draft, const QByteArray& attachKey)
{
    QByteArray uri = "mailto:" + Encoded(draft.address) + "?subject=" + Encoded(draft.subject) +
                     "&body=" + Encoded(draft.body);
    // The file URI is itself a value inside a URI, so it is encoded a second time: %20 becomes
    // %2520, and decoding the mailto: URI once gives the file URI back.
    if (!attachKey.isEmpty() && !draft.attachment.isEmpty())
        uri += '&' + attachKey + '=' +
               QUrl::toPercentEncoding(QString::fromLatin1(FileUri(draft.attachment)));
    return uri;
}

QList<QByteArray> ComposeCommand(const MailClient& client, const MailDraft& draft)
{
    const QByteArray& program = client.program;
    const bool attach = !draft.attachment.isEmpty();
    switch (client.kind) {
    case MailClientKind::Thunderbird: {
        QByteArray fields = "to=" + ThunderbirdValue(draft.address) +
                            ",subject=" + ThunderbirdValue(draft.subject) +
                            ",body=" + ThunderbirdValue(draft.body);
        if (attach)
            fields += ",attachment='" + FileUri(draft.attachment) + '\'';
        return {program, "-compose", fields};
    }
    case MailClientKind::Evolution:
        // No case for a missing attachment is needed, since MailtoUri then leaves the attach field
        // out.
        return {program, MailtoUri(draft, "attach")};
    case MailClientKind::ClawsMail:
    case MailClientKind::Sylpheed:
        // The file goes in as a plain path in its own argument, and MailtoUri gets no key, so it
        // is not named twice.
        if (attach)
            return {program, "--compose", MailtoUri(draft), "--attach", draft.attachment};
        return {program, "--compose", MailtoUri(draft)};
    case MailClientKind::KMail:
        if (attach)
            return {program,
                    "--subject",
                    draft.subject.toUtf8(),
                    "--body",
                    draft.body.toUtf8(),
                    "--attach",
                    FileUri(draft.attachment),
                    draft.address.toUtf8()};
        return {program,  "--subject",         draft.subject.toUtf8(),
                "--body", draft.body.toUtf8(), draft.address.toUtf8()};
    default:
        return {program, MailtoUri(draft)};
    }
}
