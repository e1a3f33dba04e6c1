#include "replace_file.h"

#include <QFile>

#include "file_swap_win.h"

WrittenFile ReplaceFile(const std::string& directory, const std::string& name,
                        const QByteArray& bytes)
{
    // The caller encodes names as QFile does: back to UTF-16 the same way.
    const auto wide = [](const std::string& text) {
        return QFile::decodeName(QByteArray::fromStdString(text)).toStdWString();
    };
    return SwapInNewFile(wide(directory), wide(name), name, bytes);
}
