#pragma once

#include <QString>

// A folder as the done page names it: the home folder as "~" (only on a
// whole name: /home/ann2 is not under /home/ann), and every character that
// would not show as itself (a control, a line break, a bidirectional
// override) as "?", so the one line stays one line and reads as it is.
inline QString FolderForDisplay(const QString& folder, const QString& home)
{
    QString shown = folder;
    const bool homeIsRoot = home.isEmpty() || home == QStringLiteral("/");
    if (!homeIsRoot && folder == home)
        shown = QStringLiteral("~");
    else if (!homeIsRoot && folder.startsWith(home + u'/'))
        shown = u'~' + folder.mid(home.size());
    for (QChar& character : shown)
        if (!character.isPrint() || character.category() == QChar::Other_Format)
            character = u'?';
    return shown;
}
