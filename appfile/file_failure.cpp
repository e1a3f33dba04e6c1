#include "file_failure.h"

#include <cerrno>

FileFailure FileFailure::cannotCreate(const std::string& name, int errorNumber)
{
    const bool refused = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
    return FileFailure(refused ? "Dateizugriff verweigert"
                               : "Datei " + name + " kann nicht erstellt werden",
                       errorNumber);
}

FileFailure FileFailure::inOut(int errorNumber)
{
    return FileFailure("E/A-Fehler " + std::to_string(errorNumber), errorNumber);
}

FileFailure FileFailure::notAFile(const std::string& name, int errorNumber)
{
    return FileFailure("Datei " + name + " kann nicht erstellt werden", errorNumber);
}
