/*
 * Checks the bytes against a fixed layout and collects the answers, free text and address on the
 * way. SplitTextLines cuts the bytes into lines, then LineReader matches the header from the top,
 * the closing box from the bottom, and last the free text left between them. The first line that
 * does not fit ends the reading with its number and what was expected there. LineReader carries
 * one flag through all three passes, which becomes a note once they have succeeded.
 */
#include "app_file_reading.h"

namespace {

using Kind = ExpectedLine::Kind;

// Returns a view into the same characters, so it lives no longer than the caller's text. Tabs
// stay, since the space character alone is taken off.
QStringView WithoutTrailingSpaces(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.first(end);
}

bool IsArtCharacter(char16_t c)
{
    for (const QChar art : ArtCharacters)
        if (art == c)
            return true;
    return false;
}

// Holds the lines and remembers whether any matched only once its trailing
// spaces were taken as cut.
class LineReader {
public:
    // The first `count` of `lines`.
    LineReader(const QList<QStringView>& lines, qsizetype count) : lines_(lines), count_(count) {}

    qsizetype count() const { return count_; }
    bool spacesCut() const { return spacesCut_; }

    // `number` counts from 1.
    bool matches(qsizetype number, const ExpectedLine& expected, QString& value)
    {
        // Throughout, `number` must lie within the lines held; ReadAppFile compares it with the
        // count before asking for a header line.
        const QStringView line = lines_.at(number - 1);
        switch (expected.kind) {
        case Kind::Exact:
            return isText(line, expected.text);
        case Kind::Art:
            return isArt(line);
        case Kind::Answer:
            return after(line, AnswerPrefix, value);
        case Kind::Address:
            return isAddressLine(line, value);
        }
        return false;
    }

    // The text after `prefix`; a line that is the prefix without its
    // trailing spaces holds an empty text whose spaces were cut.
    bool after(QStringView line, QStringView prefix, QString& value)
    {
        if (line.startsWith(prefix)) {
            value = line.sliced(prefix.size()).toString();
            return true;
        }
        // Partly cut spaces do not pass: for a prefix of seven spaces, a wholly empty line is an
        // empty text, but a line of three spaces is refused.
        if (line == WithoutTrailingSpaces(prefix)) {
            spacesCut_ = true;
            value.clear();
            return true;
        }
        return false;
    }

private:
    bool isText(QStringView line, QStringView text)
    {
        if (line == text)
            return true;
        const QStringView cut = WithoutTrailingSpaces(text);
        // For an expected "ab" with two spaces after it, "ab" passes as cut, while "ab" with one
        // space fails.
        if (cut.size() < text.size() && line == cut) {
            spacesCut_ = true;
            return true;
        }
        return false;
    }

    bool isArt(QStringView line)
    {
        const QStringView drawn = WithoutTrailingSpaces(line);
        if (drawn.isEmpty() || line.size() > BoxWidth)
            return false;
        for (const QChar c : drawn)
            if (!IsArtCharacter(c.unicode()))
                return false;
        if (line.size() == BoxWidth)
            return true;
        // A line short of BoxWidth passes if it has no trailing space left, as a cut takes them
        // all. Were the width 60, 57 characters ending in a drawn one would pass and 57 ending in
        // a space would not.
        spacesCut_ = spacesCut_ || line.size() == drawn.size();
        return line.size() == drawn.size();
    }

    // The address is found by stripping its padding, then proved by building the whole line again
    // from it, so wrong padding fails too. An empty address or one with a space inside is refused.
    bool isAddressLine(QStringView line, QString& address)
    {
        if (!line.startsWith(AddressStart) || !line.endsWith(u'|'))
            return false;
        const QStringView rest = line.sliced(AddressStart.size()).chopped(1);
        address = WithoutTrailingSpaces(rest).toString();
        return !address.isEmpty() && !address.contains(u' ') && line == AddressLine(address);
    }

    // Held by reference: the list must outlive the reader, as `text` does in ReadAppFile.
    const QList<QStringView>& lines_;
    qsizetype count_;
    bool spacesCut_ = false;
};

AppFileReading Failed(AppFileReading reading, qsizetype line, const QString& expected)
{
    reading.failure = {line, expected};
    return reading;
}

} // namespace

AppFileReading ReadAppFile(QByteArrayView bytes)
{
    const TextLines text = SplitTextLines(bytes);
    AppFileReading reading;
    if (text.failure) {
        reading.failure = *text.failure;
        return reading;
    }
    // A save tool or a mail body may add empty lines after the closing box,
    // whose last line is never empty.
    qsizetype kept = text.lines.size();
    while (kept > 0 && text.lines.at(kept - 1).isEmpty())
        --kept;
    const bool trailingEmpty = kept < text.lines.size();
    LineReader lines(text.lines, kept);
    const qsizetype count = lines.count();
    Application application;
    QString value;

    const auto& header = HeaderLines();
    for (qsizetype number = 1; number <= HeaderLineCount; ++number) {
        const ExpectedLine& expected = header.at(std::size_t(number - 1));
        // Must come before matches(), which would index past the lines of a file that ends early.
        if (number > count)
            return Failed(std::move(reading), number,
                          expected.description + (count == 0
                                                      ? QStringLiteral(", but the file is empty")
                                                      : QStringLiteral(", but the file ends")));
        if (!lines.matches(number, expected, value))
            return Failed(std::move(reading), number, expected.description);
        if (expected.kind == Kind::Answer)
            application.answers.at(std::size_t((number - 40) / 3)) = value;
    }

    // The box is located by counting back from the end, so a file too short for it has to be
    // turned away first.
    if (count < ShortestFileLineCount)
        return Failed(std::move(reading), count + 1,
                      QStringLiteral("the free text or the closing box, but the file ends"));
    // The closing box is the file's last lines: whatever the free text holds,
    // even a line that looks like part of the box, comes before them.
    const auto& closing = ClosingLines();
    const qsizetype closingStart = count - ClosingLineCount + 1;
    for (qsizetype i = ClosingLineCount - 1; i >= 0; --i) {
        const ExpectedLine& expected = closing.at(std::size_t(i));
        if (!lines.matches(closingStart + i, expected, value))
            return Failed(std::move(reading), closingStart + i, expected.description);
        if (expected.kind == Kind::Address)
            application.address = value;
    }

    for (qsizetype number = HeaderLineCount + 1; number < closingStart; ++number) {
        const bool first = number == HeaderLineCount + 1;
        const QStringView prefix = first ? AnswerPrefix : ContinuationPrefix;
        const QStringView line = text.lines.at(number - 1);
        // A line with its prefix's spaces cut is shorter than the prefix, so `value` must be
        // tested for empty before a pointer is set past the prefix.
        if (!lines.after(line, prefix, value))
            return Failed(std::move(reading), number,
                          first ? QStringLiteral("the free text after \"%1\"").arg(prefix)
                                : QStringLiteral("a line of the free text after seven spaces"));
        // Millions of short lines would cost an allocation each: they point
        // into the text the application keeps.
        application.freeText << (value.isEmpty() ? QString()
                                                 : QString::fromRawData(line.data() + prefix.size(),
                                                                        value.size()));
    }
    application.text = text.text;

    reading.notes = text.notes;
    if (trailingEmpty)
        reading.notes << QStringLiteral("empty lines after the closing box left out");
    if (lines.spacesCut())
        reading.notes << QStringLiteral("trailing spaces were cut from lines (answers and free "
                                        "text that ended in spaces lost them)");
    // Set last, so a failed reading never carries a half-filled application.
    reading.application = std::move(application);
    return reading;
}
