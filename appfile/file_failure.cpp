/*
 * Turns an error number into a FileFailure whose text is ready to show, in German or English. The
 * language is asked for when the failure is made, so the text stays fixed from then on. Each
 * factory also stores the number for errorNumber(), even where the text leaves it out.
 */
#include "file_failure.h"

#include <cerrno>

#include "messages_locale.h"

namespace {

std::string CannotCreate(const std::string& name)
{
    return GermanMessages() ? "Datei " + name + " kann nicht erstellt werden"
                            : "Cannot create file " + name;
}

} // namespace

FileFailure FileFailure::cannotCreate(const std::string& name, int errorNumber)
{
    // EACCES gives "Access denied" without the file's name; ENOENT, say, gives "Cannot create file
    // velmoran.app" for that name.
    const bool refusal = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
    return refusal ? refused(errorNumber) : notCreated(name, errorNumber);
}

FileFailure FileFailure::refused(int errorNumber)
{
    return FileFailure(GermanMessages() ? "Dateizugriff verweigert" : "Access denied", errorNumber);
}

FileFailure FileFailure::notCreated(const std::string& name, int errorNumber)
{
    return FileFailure(CannotCreate(name), errorNumber);
}

FileFailure FileFailure::inOut(int errorNumber)
{
    // The one message that shows the number: 28 reads "I/O error 28".
    return FileFailure((GermanMessages() ? "E/A-Fehler " : "I/O error ") +
                           std::to_string(errorNumber),
                       errorNumber);
}

FileFailure FileFailure::notAFile(const std::string& name, int errorNumber)
{
    // Same text as notCreated, so the message alone does not tell the two apart.
    return FileFailure(CannotCreate(name), errorNumber);
}

FileFailure FileFailure::folderGone(const std::string& name, int errorNumber)
{
    return FileFailure(CannotCreate(name) + (GermanMessages() ? ": Der Ordner existiert nicht mehr"
                                                              : ": the folder no longer exists"),
                       errorNumber);
}
