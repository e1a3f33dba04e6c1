/*
 * Makes a folder path absolute, tidies it and shortens it to the pixels left beside its label.
 */
#include "done_folder.h"

#include <QDir>

#include <algorithm>

#include "folder_display_rule.h"

QString DoneFolderLine(const QString& directory, const QFontMetrics& metrics, int room)
{
    const QString folder = FolderForDisplay(QDir::cleanPath(QDir(directory).absolutePath()),
                                            QDir::cleanPath(QDir::homePath()));
    const QString before = QStringLiteral("Folder: ");
    // Room narrower than the label leaves 0 for the folder, not a negative width.
    const int left = std::max(0, room - metrics.horizontalAdvance(before));
    return before + metrics.elidedText(folder, Qt::ElideMiddle, left);
}
