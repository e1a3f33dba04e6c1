// Prints a run's figures as one Markdown table: for each figure the median
// over the rounds of every program measured, the subject's ratios to its
// references in the same run, the goal and whether it is met.
// Usage: bench_table RESULTS
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "figures.h"

namespace {

// The program is the key looked up in the medians and references; the title is only shown.
struct Column {
    std::string program;
    std::string title;
};

// The header and every row walk this list, so its order is the column order and the cells stay
// aligned.
const std::vector<Column> Columns = {
    {"velmoran", "velmoran"},         {"minimal_textless", "minimal Qt, no text"},
    {"minimal_window", "minimal Qt"}, {"yad", "yad --form"},
    {"zenity", "zenity --forms"},     {"plain_player", "plain player"},
    {"openmpt123", "openmpt123"},
};

std::string TitleOf(const std::string& program)
{
    for (const Column& column : Columns)
        if (column.program == program)
            return column.title;
    // A reference without a column here is shown under its own name.
    return program;
}

std::string Number(double value)
{
    char text[32];
    // About three significant digits, with decimals capped for small values: 12.34 prints as 12.3,
    // 1.234 as 1.23 and 0.01234 as 0.012.
    std::snprintf(text, sizeof text, value >= 10 ? "%.1f" : value >= 0.1 ? "%.3g" : "%.3f", value);
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_table RESULTS\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::vector<Run> runs = ReadRuns(in);
    if (runs.empty()) {
        std::fprintf(stderr, "bench_table: no runs in %s\n", argv[1]);
        return 1;
    }

    std::string header = "| figure |";
    std::string rule = "|---|";
    for (const Column& column : Columns) {
        header += " " + column.title + " |";
        // One right-aligned cell per program; the three columns after them are added in the printf
        // below.
        rule += "---:|";
    }
    std::printf("%s ratios (same run) | goal | met |\n%s---|---|---|\n", header.c_str(),
                rule.c_str());

    bool allMet = true;
    int rounds = 0;
    for (const Figure& figure : Figures()) {
        const Outcome outcome = Evaluate(figure, runs);
        std::string row = "| " + figure.title + " |";
        for (const Column& column : Columns) {
            const auto median = outcome.medians.find(column.program);
            row += ' ';
            // A program with no median for this figure gets a dash, which keeps the row's cell
            // count equal to the header's.
            row += median == outcome.medians.end() ? std::string("–") : Number(median->second);
            row += " |";
        }
        std::string ratios;
        for (const std::string& reference : figure.references) {
            const auto ratio = outcome.ratios.find(reference);
            // References without a ratio are left out; if none is left, the cell shows a dash.
            if (ratio == outcome.ratios.end())
                continue;
            // Every entry in ratios needs one in ratioSpreads under the same name, as at() throws
            // otherwise.
            const auto [low, high] = outcome.ratioSpreads.at(reference);
            char text[96];
            // Ratio 1.2 with quartiles 1.1 and 1.3 against minimal_window gives "1.20 x minimal Qt
            // (1.10-1.30)", with a comma before it from the second reference on.
            std::snprintf(text, sizeof text, "%s%.2f x %s (%.2f-%.2f)", ratios.empty() ? "" : ", ",
                          ratio->second, TitleOf(reference).c_str(), low, high);
            ratios += text;
        }
        std::printf("%s %s | %s | %s |\n", row.c_str(), ratios.empty() ? "–" : ratios.c_str(),
                    figure.goal.c_str(), outcome.met ? "yes" : "**no**");
        allMet = allMet && outcome.met;
        // Figures can differ in their number of rounds; the note under the table names the
        // largest.
        rounds = std::max(rounds, outcome.rounds);
    }
    std::printf(
        "\nMedians over %d rounds; each ratio is the median, over the rounds, of velmoran's "
        "figure over the reference's in the nearest round (on the same tune, for the music); "
        "in brackets the quartiles of those ratios, the middle half of the rounds. %s\n",
        rounds, allMet ? "All goals met." : "Not all goals met.");
    // Unmet goals do not change the exit status; a caller has to read them from the table.
    return 0;
}
