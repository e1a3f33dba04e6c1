#pragma once

#include <QString>

#include <memory>

// What the Windows platform tests ask of the system, kept out of the unit
// that calls ReplaceFile (<windows.h> makes that name a macro).

// Holds `path` open against every other opener (share mode 0), as an editor
// or Explorer's preview can, for as long as it stands.
class HeldOpen {
public:
    explicit HeldOpen(const QString& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// Whether another program could open `path` for reading without allowing
// its deletion (as QFile does): the scratch tune must refuse that.
bool OpensWithoutSharingDeletion(const QString& path);

// Sends the window WM_ENDSESSION, the session ending (`ending`) or not.
void SendEndSession(quintptr window, bool ending);

// The temporary folder as GetTempPathW gives it, with '/' separators.
QString TemporaryFolder();
