#include "pasted_text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr qsizetype TitleLine = 30; // the title's line in an application, from 1

bool IsClosingLast(QByteArrayView line)
{
    return line.startsWith(" `-----");
}

} // namespace

std::optional<PastedExcerpt> PastedApplication(QByteArrayView text)
{
    std::vector<qsizetype> starts; // of each line
    qsizetype title = -1;          // index of the title's line
    qsizetype closing = -1;        // index of the closing box's last line
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        end = end < 0 ? text.size() : end + 1;
        const QByteArrayView line = text.sliced(at, end - at);
        const auto index = qsizetype(starts.size());
        starts.push_back(at);
        if (title < 0 && line.indexOf("a p p - f i l e") >= 0)
            title = index;
        else if (title >= 0 && IsClosingLast(line))
            closing = index;
        at = end;
    }
    if (title < TitleLine - 1 || closing < 0)
        return std::nullopt;
    const qsizetype first = title - (TitleLine - 1);
    const qsizetype begin = starts.at(std::size_t(first));
    const qsizetype end = std::size_t(closing + 1) < starts.size()
                              ? starts.at(std::size_t(closing + 1))
                              : text.size();
    // Only empty lines after it: the file reader takes them with a note of
    // its own. A line of spaces it does not take, so that one makes an excerpt.
    const QByteArrayView after = text.sliced(end);
    const bool emptyAfter =
        std::all_of(after.begin(), after.end(), [](char c) { return c == '\r' || c == '\n'; });
    if (begin == 0 && emptyAfter)
        return std::nullopt;
    return PastedExcerpt{first + 1, text.sliced(begin, end - begin)};
}
