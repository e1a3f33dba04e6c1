/*
 * Cuts score text into numbered lines of words and reads one line word by word. Each successful
 * read moves next_ forward, and the typed readers build on word and parseNumber, so errors pass
 * through fail with the line number. A WordReader refers to its TextLine, which must outlive it.
 */
#include "word_reader.h"

#include "score_error.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace tunes {

std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in 12x, are refused, and so are inf and nan, which from_chars
    // accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<TextLine> splitLines(const std::string& text)
{
    std::vector<TextLine> lines;
    std::istringstream in(text);
    std::string raw;
    // Blank and comment lines are counted too, so that numbers match the file.
    for (int number = 1; std::getline(in, raw); ++number) {
        TextLine line{number, {}};
        std::istringstream words(raw);
        for (std::string w; words >> w && w[0] != '#';)
            line.words.push_back(w);
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string WordReader::peek() const
{
    return done() ? std::string() : line_.words[next_];
}

std::string WordReader::word(const char* what)
{
    if (done())
        fail(std::string("missing ") + what);
    return line_.words[next_++];
}

double WordReader::number(const char* what)
{
    const std::string w = word(what);
    const auto value = parseNumber(w);
    if (!value)
        fail(std::string(what) + " must be a number, not '" + w + "'");
    return *value;
}

double WordReader::number(const char* what, double lo, double hi)
{
    const double value = number(what);
    if (value < lo || value > hi) {
        std::ostringstream msg;
        msg << what << " must be " << lo << ".." << hi;
        fail(msg.str());
    }
    return value;
}

int WordReader::integer(const char* what, int lo, int hi)
{
    const double value = number(what, lo, hi);
    // The range check has already passed, so the cast below cannot overflow.
    if (value != std::floor(value))
        fail(std::string(what) + " must be a whole number");
    return static_cast<int>(value);
}

bool WordReader::take(const std::string& keyword)
{
    // A mismatch leaves the word in place, so callers can try one keyword after another.
    if (done() || line_.words[next_] != keyword)
        return false;
    ++next_;
    return true;
}

std::string WordReader::rest()
{
    std::string joined;
    while (!done()) {
        if (!joined.empty())
            joined += ' ';
        joined += line_.words[next_++];
    }
    return joined;
}

void WordReader::finish() const
{
    if (!done())
        fail("unexpected '" + line_.words[next_] + "'");
}

void WordReader::fail(const std::string& what) const
{
    throw ScoreError(line_.number, what);
}

} // namespace tunes
