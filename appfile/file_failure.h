#pragma once

#include <stdexcept>
#include <string>

// A failure to write a file, with the message the applicant sees:
// "Dateizugriff verweigert", "Datei NAME kann nicht erstellt werden" or
// "E/A-Fehler N" with the system's error number under German messages
// (messages_locale.h); "Access denied", "Cannot create file NAME" or
// "I/O error N" under any other.
class FileFailure : public std::runtime_error {
public:
    FileFailure(const std::string& message, int errorNumber)
        : std::runtime_error(message), errorNumber_(errorNumber)
    {
    }
    int errorNumber() const { return errorNumber_; }

    // `errorNumber` an errno value: a refusal (EACCES, EPERM, EROFS) is
    // told as one, anything else as a file that cannot be created.
    static FileFailure cannotCreate(const std::string& name, int errorNumber);
    // Told as a refusal or as a file that cannot be created, whatever the
    // number: for a system whose numbers are not errno's.
    static FileFailure refused(int errorNumber);
    static FileFailure notCreated(const std::string& name, int errorNumber);
    static FileFailure inOut(int errorNumber);
    // Something other than a regular file stands where the file goes.
    static FileFailure notAFile(const std::string& name, int errorNumber);
    // The folder the file goes into was removed while the program ran.
    static FileFailure folderGone(const std::string& name, int errorNumber);

private:
    int errorNumber_;
};
