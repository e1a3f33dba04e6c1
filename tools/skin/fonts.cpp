/*
 * Registers four font files with Qt and builds fonts from the family name they report. The ids are
 * kept so the destructor can unregister the same files, so a FontSet has to live as long as its
 * fonts are in use.
 */
#include "fonts.h"

#include <QDir>
#include <QFontDatabase>

#include <stdexcept>

FontSet::FontSet(const QString& directory)
{
    const QStringList files{"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                            "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"};
    for (const QString& file : files) {
        const QString path = QDir(directory).filePath(file);
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            throw std::runtime_error("cannot load font " + path.toStdString());
        ids_.append(id);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw std::runtime_error("no font family in " + path.toStdString());
        // Each file overwrites the name, so the last one's is used; sans() tells the faces apart
        // by weight and slant.
        family_ = families.first();
    }
}

FontSet::~FontSet()
{
    for (int id : ids_)
        QFontDatabase::removeApplicationFont(id);
}

QFont FontSet::sans(double pixelSize, bool bold, bool italic) const
{
    QFont font(family_);
    // Qt takes whole pixels here, so 15.4 becomes 15.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    // Outlines as designed: no hinting or fallback fonts that could vary.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setKerning(true);
    return font;
}
