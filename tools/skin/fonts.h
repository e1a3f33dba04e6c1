#pragma once
// Loads the Liberation Sans files explicitly, so the lettering never depends
// on which font fontconfig would pick. Needs a QGuiApplication.

#include <QFont>
#include <QList>
#include <QString>

class FontSet {
public:
    // Throws std::runtime_error if a font file is missing or unreadable.
    explicit FontSet(const QString& directory);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    QFont sans(double pixelSize, bool bold, bool italic) const;

private:
    QList<int> ids_;
    QString family_;
};
