#include "file_failure.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// The messages are the system's, so they speak the user's language: German
// where the messages locale is German, English everywhere else. The locale
// is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
bool GermanMessages()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("de");
    }
    return false;
}

std::string CannotCreate(const std::string& name)
{
    return GermanMessages() ? "Datei " + name + " kann nicht erstellt werden"
                            : "Cannot create file " + name;
}

} // namespace

FileFailure FileFailure::cannotCreate(const std::string& name, int errorNumber)
{
    const bool refused = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
    if (refused)
        return FileFailure(GermanMessages() ? "Dateizugriff verweigert" : "Access denied",
                           errorNumber);
    return FileFailure(CannotCreate(name), errorNumber);
}

FileFailure FileFailure::inOut(int errorNumber)
{
    return FileFailure((GermanMessages() ? "E/A-Fehler " : "I/O error ") +
                           std::to_string(errorNumber),
                       errorNumber);
}

FileFailure FileFailure::notAFile(const std::string& name, int errorNumber)
{
    return FileFailure(CannotCreate(name), errorNumber);
}

FileFailure FileFailure::folderGone(const std::string& name, int errorNumber)
{
    return FileFailure(CannotCreate(name) + (GermanMessages() ? ": Der Ordner existiert nicht mehr"
                                                              : ": the folder no longer exists"),
                       errorNumber);
}
