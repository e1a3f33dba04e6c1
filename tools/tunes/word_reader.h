#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunes {

// The whole of `text` as a finite number, or nullopt.
std::optional<double> parseNumber(std::string_view text);

struct TextLine {
    int number = 0;
    std::vector<std::string> words;
};

// Splits a score into lines of whitespace-separated words. A word starting
// with '#' begins a comment, so sharps like C#4 stay notes.
std::vector<TextLine> splitLines(const std::string& text);

// Walks the words of one line, throwing ScoreError on anything unexpected.
class WordReader {
public:
    WordReader(const TextLine& line, std::size_t first) : line_(line), next_(first) {}

    bool done() const { return next_ >= line_.words.size(); }
    std::string peek() const;
    std::string word(const char* what);
    double number(const char* what);
    double number(const char* what, double lo, double hi);
    int integer(const char* what, int lo, int hi);
    bool take(const std::string& keyword);
    std::string rest(); // the remaining words joined by single spaces
    void finish() const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    const TextLine& line_;
    std::size_t next_;
};

} // namespace tunes
