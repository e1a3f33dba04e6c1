/*
 * Builds, line by line, what the reader expects at the start and the end of the application file;
 * the free text between them is not described here. Fixed lines carry their exact text, while
 * banner, answer and address lines carry only a kind and a description. Both tables are built on
 * first use and then shared, and CaptionLine reads its text out of the header table.
 */
#include "app_file_layout.h"

namespace {

using Kind = ExpectedLine::Kind;

const QString Accent(QChar(0x00B4)); // the boxes' corner, byte 0xB4 in the file

ExpectedLine Exact(QString text, QString description)
{
    return {Kind::Exact, std::move(text), std::move(description)};
}

ExpectedLine WideBlank()
{
    return Exact(QString(BoxWidth, u' '), QStringLiteral("a line of 78 spaces"));
}

// The number is the line's place in the file, counted from 1, and goes only into the description.
ExpectedLine Art(int number)
{
    return {Kind::Art,
            {},
            QStringLiteral("banner line %1: 78 characters of _ | : . \\ / and spaces").arg(number)};
}

ExpectedLine Caption(const char* text)
{
    const QString caption = QString::fromLatin1(text);
    return Exact(caption, QStringLiteral("the caption \"%1\"").arg(caption));
}

ExpectedLine Answer(int question)
{
    return {
        Kind::Answer, {}, QStringLiteral("answer %1 after \"%2\"").arg(question).arg(AnswerPrefix)};
}

ExpectedLine Empty()
{
    return Exact({}, QStringLiteral("an empty line"));
}

std::array<ExpectedLine, HeaderLineCount> MakeHeaderLines()
{
    constexpr std::array<const char*, AnswerCount + 1> captions = {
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
    std::array<ExpectedLine, HeaderLineCount> lines;
    std::size_t at = 0;
    // The additions below must come to exactly HeaderLineCount: at() throws on one too many, but
    // one too few would leave the last entries unset.
    const auto add = [&](ExpectedLine line) { lines.at(at++) = std::move(line); };

    add(Art(1));
    for (int i = 0; i < 3; ++i)
        add(WideBlank());
    for (int number = 5; number <= 19; number += 2) {
        add(Art(number));
        add(WideBlank());
    }
    add(Art(21));
    add(WideBlank());
    add(WideBlank());
    for (int number = 24; number <= 28; number += 2) {
        add(Art(number));
        add(WideBlank());
    }
    add(Exact(
        QStringLiteral(
            "           v e l m o r a n   s y l p h a d e  a p p - f i l e                 "),
        QStringLiteral("the title line \"v e l m o r a n   s y l p h a d e  a p p - f i l e\"")));
    add(Art(31));
    add(WideBlank());
    add(WideBlank());

    const QString heading = QStringLiteral("the \"General Info\" box");
    add(Exact(QStringLiteral(
                  "   ,---------------,                                                          "),
              heading));
    // 3 + 1 + 15 + 1 + 57 + 1 characters make the 78 of BoxWidth, so a longer label needs fewer
    // dashes.
    add(Exact(QStringLiteral(" ,-") + Accent + QStringLiteral(" General Info  ") + Accent +
                  QString(57, u'-') + u',',
              heading));
    add(Exact(QStringLiteral(" |") + QString(75, u' ') + u'|', heading));
    add(Exact(QStringLiteral(" `") + QString(75, u'-') + Accent, heading));
    add(WideBlank());

    for (int question = 1; question <= AnswerCount; ++question) {
        add(Caption(captions.at(std::size_t(question - 1))));
        add(Answer(question));
        add(Empty());
    }
    add(Caption(captions.back()));
    return lines;
}

std::array<ExpectedLine, ClosingLineCount> MakeClosingLines()
{
    const QString box = QStringLiteral("the closing box");
    const QString boxEmpty = QStringLiteral(" |") + QString(75, u' ') + u'|';
    // The order is that of the file. The address entry has no text, because the address is not
    // known here; AddressLine builds the full line from one.
    return {
        Exact(QString(BoxWidth, u' '), QStringLiteral("a line of 78 spaces after the free text")),
        Exact(QString(20, u' ') + u',' + QString(52, u'-') + u',' + QString(4, u' '), box),
        Exact(QStringLiteral(" "), QStringLiteral("a line of one space in the closing box")),
        Exact(QStringLiteral(" |") + QString(17, u' ') + u'`' + QString(52, u'-') + Accent +
                  QStringLiteral("    |"),
              box),
        Exact(boxEmpty, box),
        Exact(QStringLiteral(
                  " |  Along with this application file, please include samples of your work,   |"),
              box),
        Exact(QStringLiteral(
                  " |  if you are a coder, artist, or musician.                                 |"),
              box),
        Exact(boxEmpty, box),
        ExpectedLine{Kind::Address,
                     {},
                     QStringLiteral("the closing box's line \"%1ADDRESS\", padded, and \"|\"")
                         .arg(AddressStart)},
        Exact(QStringLiteral(
                  " |  (All files archived in the *ZIP format)                                  |"),
              box),
        Exact(boxEmpty, box),
        Exact(QStringLiteral(" `") + QString(75, u'-') + Accent,
              QStringLiteral("the closing box's last line as the file's last line")),
    };
}

} // namespace

const std::array<ExpectedLine, HeaderLineCount>& HeaderLines()
{
    static const std::array<ExpectedLine, HeaderLineCount> lines = MakeHeaderLines();
    return lines;
}

QString CaptionLine(int question)
{
    constexpr int firstCaption = 39;
    return HeaderLines().at(std::size_t(firstCaption - 1 + 3 * (question - 1))).text;
}

const std::array<ExpectedLine, ClosingLineCount>& ClosingLines()
{
    static const std::array<ExpectedLine, ClosingLineCount> lines = MakeClosingLines();
    return lines;
}

QString AddressLine(QStringView address)
{
    QString line = AddressStart.toString();
    line += address;
    // AddressStart has 36 characters, so an address of up to 41 fits in the 77 before the bar. One
    // of 20 gets 21 spaces and the line ends at 78; one of 42 gets a single space and the line
    // ends at 80.
    line = line.size() > BoxWidth - 1 ? line + u' ' : line.leftJustified(BoxWidth - 1, u' ');
    return line + u'|';
}
