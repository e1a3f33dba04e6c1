/*
 * Turns raw path bytes into displayable text by passing them through TerminalText, after
 * shortening the home folder where asked.
 */
#include "printable_path.h"

#include "terminal_text.h"

namespace {

QByteArray Printable(const QByteArray& path, bool backslash = true)
{
    return QByteArray::fromStdString(
        TerminalText(std::string_view(path.constData(), std::size_t(path.size())), 0, backslash));
}

} // namespace

QByteArray PrintablePath(const QByteArray& path)
{
    return Printable(path);
}

QString ShownPath(const QByteArray& path, const QByteArray& home, bool backslash)
{
    QByteArray shown = path;
    const QByteArray folder = home.endsWith('/') ? home.chopped(1) : home;
    // The added slash keeps /home/ann from matching /home/anna/x; a home of "/" is empty by now
    // and shortens nothing.
    if (folder.startsWith('/') && folder.size() > 1 && path.startsWith(folder + '/'))
        shown = '~' + path.mid(folder.size());
    return QString::fromUtf8(Printable(shown, backslash));
}
