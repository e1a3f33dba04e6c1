/*
 * Splits result lines into key=value fields and keeps each value as text, converting it only when
 * a caller asks for a number or a round.
 */
#include "results.h"

#include <cstdlib>
#include <sstream>

std::string Run::text(const std::string& key) const
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::optional<double> Run::number(const std::string& key) const
{
    const std::string value = text(key);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // strtod leaves end at the first character it did not use, so "88.1ms" and "-" are rejected
    // whole. Empty text needs its own test, because there end is already at the terminator.
    if (value.empty() || *end != '\0')
        return std::nullopt;
    return number;
}

int Run::round() const
{
    // An absent or non-numeric round reads as 0.
    return std::atoi(text("round").c_str());
}

std::vector<Run> ReadRuns(std::istream& in)
{
    std::vector<Run> runs;
    std::string line;
    while (std::getline(in, line)) {
        Run run;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // Only the first '=' splits, so a value may contain more; a repeated key keeps its
            // last value.
            const auto equals = word.find('=');
            if (equals != std::string::npos)
                run.fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        if (!run.text("program").empty())
            runs.push_back(std::move(run));
    }
    return runs;
}
