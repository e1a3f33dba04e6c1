/*
 * Finds the mail program the desktop would open for mailto: by reading its settings files and
 * desktop entries. ChosenMailClient tries KDE's or Xfce's own setting on those desktops, then the
 * mimeapps.list defaults, then the entries that list the mailto type. A lookup that returns
 * nullopt hands over to the next one. A client with an empty program ends the search instead: a
 * choice was found, but not one to start, and DesktopMailClient turns it into nullopt. The lookups
 * take their folders from DesktopPlaces, which SessionDesktopPlaces fills from the environment.
 */
#include "mail_handler.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace {

constexpr QLatin1StringView MailtoType("x-scheme-handler/mailto");

// The value of KEY in GROUP of an ini-style file (a desktop entry, a
// mimeapps.list, a KDE config); an empty GROUP means the part before any
// group. KDE's "[$e]" key suffix is taken as the key.
std::optional<QString> IniValue(const QByteArray& file, const QString& group, const QString& key)
{
    QFile input(QFile::decodeName(file));
    // A file that cannot be opened counts the same as a missing key, so callers can try a list of
    // folders without testing each first.
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Starts empty, which is why an empty GROUP matches the lines before the first header.
    QString current;
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        if (current != group)
            continue;
        // Splits at the first equals sign, so the value may hold more of them.
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no key. A comment such as #Exec=x passes, but its name is then #Exec,
        // which does not match Exec.
        if (equals <= 0)
            continue;
        QString name = line.left(equals).trimmed();
        if (name.endsWith(QLatin1String("[$e]")))
            name.chop(4);
        // The first match wins. Translated keys such as Name[de] differ from Name and are passed
        // over.
        if (name == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

QList<QByteArray> ApplicationDirs(const DesktopPlaces& places)
{
    QList<QByteArray> dirs;
    // The user's folder comes first, so an entry there takes precedence over a system one with the
    // same id.
    for (const QByteArray& base : QList<QByteArray>{places.dataHome} + places.dataDirs)
        if (!base.isEmpty())
            dirs.push_back(base + "/applications");
    return dirs;
}

// The file of a desktop entry by its id ("org.kde.kmail2.desktop", where
// "a-b.desktop" may also be "a/b.desktop").
QByteArray DesktopEntryFile(const DesktopPlaces& places, const QString& id)
{
    QList<QByteArray> names = {QFile::encodeName(id)};
    // Just the first hyphen is replaced: a-b-c.desktop is also looked for as a/b-c.desktop, not as
    // a/b/c.desktop.
    if (id.contains(u'-'))
        names.push_back(QFile::encodeName(QString(id).replace(id.indexOf(u'-'), 1, u'/')));
    // Both spellings are tried in one folder before the next folder is looked at, so the folder
    // order outranks the spelling.
    for (const QByteArray& dir : ApplicationDirs(places))
        for (const QByteArray& name : names)
            if (QFile::exists(QFile::decodeName(dir + '/' + name)))
                return dir + '/' + name;
    return {};
}

// The first word of a command line, without quotes.
QByteArray ProgramOf(const QString& commandLine)
{
    QString line = commandLine.trimmed();
    if (line.startsWith(u'"')) {
        const qsizetype end = line.indexOf(u'"', 1);
        // For "/opt/my mail/run" %u the closing quote is at 17, and 16 characters from position 1
        // give the path. With no closing quote, the length -1 takes the rest of the line.
        return QFile::encodeName(line.mid(1, end < 0 ? -1 : end - 1));
    }
    // thunderbird %u gives thunderbird. The remaining words are dropped because ComposeCommand
    // supplies its own arguments.
    return QFile::encodeName(line.section(u' ', 0, 0));
}

std::optional<MailClient> ClientOfEntry(const QByteArray& file)
{
    const QString group = QStringLiteral("Desktop Entry");
    const std::optional<QString> exec = IniValue(file, group, QStringLiteral("Exec"));
    // An entry with no command is no answer, so the caller goes on to its next candidate.
    if (!exec || exec->isEmpty())
        return std::nullopt;
    MailClient client;
    // A program for a terminal (mutt): the desktop's own tools start it
    // in one; the notice does not know which.
    if (IniValue(file, group, QStringLiteral("Terminal")) == QStringLiteral("true"))
        return client;
    client.program = ProgramOf(*exec);
    client.name = IniValue(file, group, QStringLiteral("Name")).value_or(QString());
    // The entry's categories and MIME types let a browser be recognised even when its file name is
    // not in the table.
    client.kind = KindOfMailProgram(
        client.program, IniValue(file, group, QStringLiteral("Categories")).value_or(QString()),
        IniValue(file, group, QStringLiteral("MimeType")).value_or(QString()));
    if (client.name.isEmpty())
        client.name = QFile::decodeName(client.program.mid(client.program.lastIndexOf('/') + 1));
    return client;
}

std::optional<MailClient> ClientOfId(const DesktopPlaces& places, const QString& id)
{
    const QByteArray file = DesktopEntryFile(places, id);
    // An id whose entry is not installed gives nullopt, and MimeappsDefault moves on to the next
    // id.
    return file.isEmpty() ? std::nullopt : ClientOfEntry(file);
}

// mimeapps.list's default for mailto, in the order freedesktop.org's
// MIME applications rules give: per folder, the desktop's own list before the
// general one; the config folders before the data folders' applications.
std::optional<MailClient> MimeappsDefault(const DesktopPlaces& places)
{
    QList<QByteArray> names;
    // For ubuntu:GNOME the names tried are ubuntu-mimeapps.list, gnome-mimeapps.list and then
    // mimeapps.list.
    for (const QByteArray& desktop : places.desktops)
        names.push_back(desktop.toLower() + "-mimeapps.list");
    names.push_back("mimeapps.list");
    QList<QByteArray> folders = QList<QByteArray>{places.configHome} + places.configDirs;
    folders += ApplicationDirs(places);
    for (const QByteArray& folder : folders) {
        // An unset folder would otherwise turn into a path at the root, such as /mimeapps.list.
        if (folder.isEmpty())
            continue;
        for (const QByteArray& name : names) {
            const std::optional<QString> value =
                IniValue(folder + '/' + name, QStringLiteral("Default Applications"), MailtoType);
            if (!value)
                continue;
            // The value is a list in order of preference. When none of its ids yields a client,
            // the search goes on to the next file.
            for (const QString& id : value->split(u';', Qt::SkipEmptyParts))
                if (std::optional<MailClient> client = ClientOfId(places, id))
                    return client;
        }
    }
    return std::nullopt;
}

// With no default set: the first desktop entry (by folder, then by name)
// that says it handles mailto.
std::optional<MailClient> AnyMailtoHandler(const DesktopPlaces& places)
{
    for (const QByteArray& dir : ApplicationDirs(places)) {
        // Sorting by name makes the pick the same from run to run. Entries in subfolders are not
        // listed.
        const QStringList entries =
            QDir(QFile::decodeName(dir))
                .entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& entry : entries) {
            const QByteArray file = dir + '/' + QFile::encodeName(entry);
            const QString types =
                IniValue(file, QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"))
                    .value_or(QString());
            // Splitting first means the type must match a whole item, not part of one. A missing
            // NoDisplay is nullopt, which differs from "true", so the entry is accepted.
            if (types.split(u';').contains(MailtoType) &&
                IniValue(file, QStringLiteral("Desktop Entry"), QStringLiteral("NoDisplay")) !=
                    QStringLiteral("true"))
                if (std::optional<MailClient> client = ClientOfEntry(file))
                    return client;
        }
    }
    return std::nullopt;
}

// KDE: the e-mail client set in System Settings (a command line).
std::optional<MailClient> KdeEmailDefault(const DesktopPlaces& places)
{
    for (const QByteArray& folder : QList<QByteArray>{places.configHome} + places.configDirs) {
        const QByteArray file = folder + "/emaildefaults";
        const QString profile =
            IniValue(file, QStringLiteral("Defaults"), QStringLiteral("Profile"))
                .value_or(QStringLiteral("Default"));
        // The profile name selects the group: without a Profile key it is PROFILE_Default. Both
        // values come from the same file, and a file that names no client is passed over for the
        // next folder.
        const std::optional<QString> command =
            IniValue(file, QStringLiteral("PROFILE_") + profile, QStringLiteral("EmailClient"));
        if (!command || command->trimmed().isEmpty())
            continue;
        MailClient client;
        client.program = ProgramOf(*command);
        client.kind = KindOfMailProgram(client.program);
        // There is no desktop entry to take a name from here, so it comes from the kind or the
        // program's file name.
        client.name = MailClientName(client.kind, client.program);
        return client;
    }
    return std::nullopt;
}

bool InPath(const DesktopPlaces& places, const QByteArray& program)
{
    // A name with a slash is a path and is tested as it stands, without a search through PATH.
    if (program.contains('/'))
        return ::access(program.constData(), X_OK) == 0;
    for (const QByteArray& dir : places.path)
        if (!dir.isEmpty() && ::access((dir + '/' + program).constData(), X_OK) == 0)
            return true;
    return false;
}

// Xfce: the MailReader helper of helpers.rc, a desktop entry in
// xfce4/helpers whose X-XFCE-Binaries names the program.
std::optional<MailClient> XfceMailReader(const DesktopPlaces& places)
{
    std::optional<QString> helper;
    for (const QByteArray& folder : QList<QByteArray>{places.configHome} + places.configDirs) {
        // helpers.rc keeps this key outside any group, hence the empty group name.
        helper = IniValue(folder + "/xfce4/helpers.rc", QString(), QStringLiteral("MailReader"));
        if (helper && !helper->isEmpty())
            break;
        // Drops an empty value, so that the test after the loop sees no helper if the remaining
        // folders have none either.
        helper.reset();
    }
    if (!helper)
        return std::nullopt;
    const QString group = QStringLiteral("Desktop Entry");
    for (const QByteArray& base : QList<QByteArray>{places.dataHome} + places.dataDirs) {
        const QByteArray file = base + "/xfce4/helpers/" + QFile::encodeName(*helper) + ".desktop";
        // The first helper file that exists settles the matter: each path below it returns, and
        // later folders are not consulted.
        if (!QFile::exists(QFile::decodeName(file)))
            continue;
        MailClient client;
        const QStringList binaries = IniValue(file, group, QStringLiteral("X-XFCE-Binaries"))
                                         .value_or(QString())
                                         .split(u';', Qt::SkipEmptyParts);
        // Takes the first listed binary that can be run, so the order in the file is the order of
        // preference.
        for (const QString& binary : binaries)
            if (InPath(places, QFile::encodeName(binary))) {
                client.program = QFile::encodeName(binary);
                break;
            }
        if (client.program.isEmpty()) {
            const QString commands =
                IniValue(file, group, QStringLiteral("X-XFCE-Commands")).value_or(QString());
            const QByteArray program = ProgramOf(commands.section(u';', 0, 0));
            // A leading % marks a placeholder, not a program. With nothing to run, nullopt lets
            // ChosenMailClient go on to mimeapps.list.
            if (program.isEmpty() || program.startsWith('%'))
                return std::nullopt;
            client.program = program;
        }
        client.kind = KindOfMailProgram(client.program);
        client.name = IniValue(file, group, QStringLiteral("Name")).value_or(*helper);
        return client;
    }
    return std::nullopt;
}

QList<QByteArray> SplitList(const QByteArray& value)
{
    QList<QByteArray> parts;
    // Relative and empty items are dropped. For PATH this means that an empty item, which a shell
    // reads as the current folder, is not searched.
    for (const QByteArray& part : value.split(':'))
        if (part.startsWith('/'))
            parts.push_back(part);
    return parts;
}

bool IsDesktop(const DesktopPlaces& places, const char* name)
{
    for (const QByteArray& desktop : places.desktops)
        if (desktop.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<MailClient> ChosenMailClient(const DesktopPlaces& places)
{
    // On KDE with no client set, the search still falls through to the general lookups below.
    if (IsDesktop(places, "KDE"))
        if (std::optional<MailClient> client = KdeEmailDefault(places))
            return client;
    if (IsDesktop(places, "XFCE"))
        if (std::optional<MailClient> client = XfceMailReader(places))
            return client;
    if (std::optional<MailClient> client = MimeappsDefault(places))
        return client;
    return AnyMailtoHandler(places);
}

} // namespace

DesktopPlaces SessionDesktopPlaces()
{
    DesktopPlaces places;
    const QByteArray home = qgetenv("HOME");
    const auto folder = [&home](const char* variable, const char* fallback) {
        const QByteArray value = qgetenv(variable);
        // A relative value counts as unset. With XDG_CONFIG_HOME=conf and HOME=/home/u the result
        // is /home/u/.config; without an absolute HOME it is empty, and lookups that skip empty
        // folders pass over it.
        return value.startsWith('/')  ? value
               : home.startsWith('/') ? home + fallback
                                      : QByteArray();
    };
    places.configHome = folder("XDG_CONFIG_HOME", "/.config");
    places.dataHome = folder("XDG_DATA_HOME", "/.local/share");
    const QByteArray configDirs = qgetenv("XDG_CONFIG_DIRS");
    // The standard folder stands in just for an unset or empty variable. A value with nothing but
    // relative items gives an empty list.
    places.configDirs = SplitList(configDirs.isEmpty() ? QByteArray("/etc/xdg") : configDirs);
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    places.dataDirs =
        SplitList(dataDirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : dataDirs);
    // An unset variable splits into one empty item, which must not become a desktop name.
    for (const QByteArray& desktop : qgetenv("XDG_CURRENT_DESKTOP").split(':'))
        if (!desktop.isEmpty())
            places.desktops.push_back(desktop);
    places.path = SplitList(qgetenv("PATH"));
    return places;
}

std::optional<MailClient> DesktopMailClient(const DesktopPlaces& places)
{
    std::optional<MailClient> client = ChosenMailClient(places);
    if (client && client->program.isEmpty())
        return std::nullopt; // chosen, but not one the notice can start
    return client;
}
