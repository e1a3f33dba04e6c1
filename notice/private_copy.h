#pragma once

#include <QByteArray>

#include <memory>

// A copy of the held file with a plain name (velmoran.app) in a folder of
// its own that only this user may enter, in the private folder (see
// PrivateFolder), made as the helper starts so that it holds nothing on the
// applicant's disk afterwards. Mail programs get this path: nothing in it
// (a comma, a backslash, a non-ASCII letter, a length over the system's
// limit) can break on the way. Removed with its folder when the copy is let
// go, unless it was handed over.
class PrivateCopy {
public:
    // Nothing when the copy could not be made.
    static std::unique_ptr<PrivateCopy> Make(int fromDescriptor, const QByteArray& base);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const QByteArray& path() const { return path_; }
    // The copy opened for reading (what the e-mail portal is given).
    int descriptor() const { return descriptor_; }
    // A mail program has it now and may read it only when the message is
    // sent: the copy stays (the session clears $XDG_RUNTIME_DIR at logout,
    // and the next helper clears copies older than KeptCopyAge).
    void handOver() { handedOver_ = true; }

private:
    PrivateCopy(QByteArray folder, QByteArray path, int descriptor);
    QByteArray folder_;
    QByteArray path_;
    int descriptor_;
    bool handedOver_ = false;
};
