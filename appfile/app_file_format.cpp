/*
 * Builds the whole application file in memory as Windows-1252 bytes: banner, heading box, each
 * question with its answer, the free text, then the closing box. The helpers return lines without
 * endings, and AppFileBytes passes them in file order through one lambda that encodes them and
 * adds CR LF. Nothing is written to disk here.
 */
#include "app_file_format.h"

#include <array>

#include "banner.h"
#include "windows1252.h"

namespace {

// In question order, the free-text question's caption included. These strings go into the file as
// they stand, leading and trailing spaces too.
constexpr std::array<const char*, 11> Captions = {
    "    What is your nickname ?",
    "    In which country do you live ?",
    "    What languages do you speak ?",
    "    What is your e-mail address ?",
    "    Where did you first hear about us ? ",
    "    You wanna apply as..",
    "    How long have you done arts / music / whatever ?",
    "    How many art did you produce per month ?!",
    "    Your favorite drawing or sound program.",
    "    You are best at ?",
    "    You wanna add something ?",
};

const QString AnswerPrefix = QStringLiteral("     - ");
// Seven spaces, as wide as AnswerPrefix, so that later lines of the free text line up under the
// first.
const QString ContinuationPrefix = QStringLiteral("       ");
const QChar Accent(0x00B4); // the box corner, byte 0xB4

// Questions count from 1 and the array from 0. A number outside 1 to 11 makes at() throw
// std::out_of_range, question 0 included, as it wraps to a huge index.
QString Caption(int question)
{
    return QString::fromLatin1(Captions.at(std::size_t(question - 1)));
}

QStringList HeadingBox()
{
    return {
        QStringLiteral(
            "   ,---------------,                                                          "),
        QStringLiteral(" ,-") + Accent + QStringLiteral(" General Info  ") + Accent +
            QStringLiteral("---------------------------------------------------------,"),
        QStringLiteral(
            " |                                                                           |"),
        QStringLiteral(
            " `---------------------------------------------------------------------------") +
            Accent,
        QString(AppFileBoxWidth, u' '),
    };
}

// The address line is padded to close the box at column 78; an address too
// long for that still gets its closing bar, one space after it.
QString AddressLine(const QString& address)
{
    // The fixed text takes 36 characters, so an address of up to 41 keeps the bar in column 78.
    // One of 20 makes 56 characters, padded to 77 before the bar; one of 42 makes 78, and with the
    // space and the bar the line grows to 80.
    QString line = QStringLiteral(" |  E-Mail this application file to ") + address;
    line = line.size() > AppFileBoxWidth - 1 ? line + u' '
                                             : line.leftJustified(AppFileBoxWidth - 1, u' ');
    return line + u'|';
}

QStringList ClosingBox(const QString& address)
{
    return {
        QString(AppFileBoxWidth, u' '),
        QStringLiteral(
            "                    ,----------------------------------------------------,    "),
        QStringLiteral(" "),
        QStringLiteral(" |                 `----------------------------------------------------") +
            Accent + QStringLiteral("    |"),
        QStringLiteral(
            " |                                                                           |"),
        QStringLiteral(
            " |  Along with this application file, please include samples of your work,   |"),
        QStringLiteral(
            " |  if you are a coder, artist, or musician.                                 |"),
        QStringLiteral(
            " |                                                                           |"),
        AddressLine(address),
        QStringLiteral(
            " |  (All files archived in the *ZIP format)                                  |"),
        QStringLiteral(
            " |                                                                           |"),
        QStringLiteral(
            " `---------------------------------------------------------------------------") +
            Accent,
    };
}

} // namespace

QByteArray AppFileBytes(const AnswerList& answers, const QStringList& freeTextLines,
                        const QString& address)
{
    QByteArray bytes;
    // A prefix and its text are encoded apart: a mark at the start of an
    // answer is a character of its own ('?'), not one with the prefix's last
    // space, which would leave the line without its prefix.
    const auto add = [&bytes](const QString& prefix, const QString& text = {}) {
        // The only place where line endings are added, so the text passed in should carry none of
        // its own.
        bytes += EncodeWindows1252(prefix) + EncodeWindows1252(text) + "\r\n";
    };
    for (const QString& line : BannerLines() + HeadingBox())
        add(line);
    for (int question = 1; question <= OneLineQuestionCount; ++question) {
        add(Caption(question));
        add(AnswerPrefix, answers[question]);
        // Encodes to a bare CR LF, unlike the boxes' blank lines, which hold 78 spaces. Each
        // one-line question thus takes three lines: caption, answer, empty line.
        add(QString());
    }
    add(Caption(FreeTextQuestion));
    // Only the first line gets the dash. An empty list leaves the caption with no answer line
    // under it, whereas an empty one-line answer still gets its prefix.
    for (qsizetype i = 0; i < freeTextLines.size(); ++i)
        add(i == 0 ? AnswerPrefix : ContinuationPrefix, freeTextLines[i]);
    for (const QString& line : ClosingBox(address))
        add(line);
    return bytes;
}
