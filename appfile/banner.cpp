/*
 * Assembles the 33-line banner from a table of drawn rows, the title and blank rows. BannerLines
 * takes the rows in table order, each once, so moving or adding one means adjusting the index
 * ranges there.
 */
#include "banner.h"

#include <array>

namespace {

// Drawn with _ | : . \ / and spaces only, every line 78 wide. The file
// interleaves them with blank lines, which gives the logo its scanlines.
constexpr std::array<const char*, 14> Art = {
    R"(  __________________________________________________________________________  )",
    R"(     .  :  |  :  .  :    .  :  |  :  .  :    .  :  |  :  .  :    .  :  |      )",
    R"(    ::   ::  :::::::  ::       ::   ::   :::::   ::::::     :::    ::   ::    )",
    R"(    ::   ::  ::       ::       ::: :::  ::   ::  ::   ::   :: ::   :::  ::    )",
    R"(    ::   ::  :::::    ::       :: : ::  ::   ::  ::::::   ::   ::  :: : ::    )",
    R"(    .:: ::.  ::       ::       ::   ::  ::   ::  :: ::    :::::::  ::  :::    )",
    R"(      :::    ::       ::       ::   ::  ::   ::  ::  ::   ::   ::  ::   ::    )",
    R"(       :     :::::::  :::::::  ::   ::   :::::   ::   ::  ::   ::  ::   ::    )",
    R"(       .     .......  .......  ..   ..   .....   ..   ..  ..   ..  ..   ..    )",
    R"(  __________________________________________________________________________  )",
    R"(   __        __        __        __        __        __        __        __   )",
    R"(__/  \______/  \______/  \______/  \______/  \______/  \______/  \______/  \__)",
    R"(       __________________________________________________________________     )",
    R"(      \__________________________________________________________________/    )",
};

// Kept out of Art because it goes between the last two rows, inside the lower frame.
constexpr char Title[] =
    "           v e l m o r a n   s y l p h a d e  a p p - f i l e                 ";

} // namespace

QStringList BannerLines()
{
    // Blank rows are 78 spaces, as wide as the drawn ones, not empty strings.
    const QString blank(78, u' ');
    const auto art = [](std::size_t i) { return QString::fromLatin1(Art.at(i)); };

    QStringList lines;
    lines << art(0) << blank << blank << blank; // lines 1-4
    for (std::size_t i = 1; i <= 8; ++i)        // lines 5-20
        lines << art(i) << blank;
    lines << art(9) << blank << blank;     // lines 21-23
    for (std::size_t i = 10; i <= 12; ++i) // lines 24-29
        lines << art(i) << blank;
    lines << QString::fromLatin1(Title) << art(13) << blank << blank; // lines 30-33
    return lines;
}
