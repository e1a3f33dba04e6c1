/*
 * Turns rows of sounding pitches into two findings: where channels of different parts grind
 * against each other, and how long a channel goes without a silent bar. Clash finding first marks
 * each channel's short line notes, then walks the channel pairs row by row and reports a rub once,
 * at the row where it starts. The rows are treated as one continuous stretch, so a rub may run on
 * across a pattern boundary.
 */
#include "harmony.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace tunetest {
namespace {

bool minorSecondApart(int a, int b)
{
    // The remainder folds octaves away: 1, 13 and 25 semitones all match, while a major seventh
    // (11) does not.
    return std::abs(a - b) % 12 == 1;
}

// Rows of `channel` that play a short note, half a beat or less: a
// passing, neighbour or escape tone of a line, which may rub on its way. A
// chord (an arpeggio) states the harmony however short it is, and counts.
std::vector<bool> shortLineNotes(const std::vector<PlayedRow>& rows, int channel, int rowsPerBeat)
{
    const auto at = [&](std::size_t r) -> const std::set<int>& {
        return rows[r].pitches[std::size_t(channel)];
    };
    std::vector<bool> passing(rows.size(), false);
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from + 1;
        while (to < rows.size() && at(to) == at(from))
            ++to;
        // At 4 rows a beat, runs of 1 or 2 rows are passing notes and a run of 3 is not.
        if (!rows[from].chord[std::size_t(channel)] && 2 * int(to - from) <= rowsPerBeat)
            std::fill(passing.begin() + std::ptrdiff_t(from), passing.begin() + std::ptrdiff_t(to),
                      true);
        from = to;
    }
    return passing;
}

} // namespace

std::vector<Clash> clashesIn(const std::vector<PlayedRow>& rows, const std::vector<int>& partOf,
                             int rowsPerBeat)
{
    std::vector<Clash> found;
    const int channels = rows.empty() ? 0 : int(rows.front().pitches.size());
    std::vector<std::vector<bool>> passing;
    for (int c = 0; c < channels; ++c)
        passing.push_back(shortLineNotes(rows, c, rowsPerBeat));
    const auto rub = [&](std::size_t r, int a, int b, int pa, int pb) {
        return !passing[std::size_t(a)][r] && !passing[std::size_t(b)][r] &&
               rows[r].pitches[std::size_t(a)].contains(pa) &&
               rows[r].pitches[std::size_t(b)].contains(pb);
    };
    for (int a = 0; a < channels; ++a)
        for (int b = a + 1; b < channels; ++b) {
            if (partOf[std::size_t(a)] == partOf[std::size_t(b)])
                continue;
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (int pa : rows[r].pitches[std::size_t(a)])
                    for (int pb : rows[r].pitches[std::size_t(b)]) {
                        // Without the look at the row before, a rub held for 6 rows would be taken
                        // up again on each of them.
                        if (!minorSecondApart(pa, pb) || !rub(r, a, b, pa, pb) ||
                            (r > 0 && rub(r - 1, a, b, pa, pb)))
                            continue; // not where this rub begins
                        std::size_t end = r;
                        while (end < rows.size() && rub(end, a, b, pa, pb))
                            ++end;
                        const bool chord =
                            rows[r].chord[std::size_t(a)] || rows[r].chord[std::size_t(b)];
                        // The beat is counted within the pattern: row 10 at 4 rows a beat gives
                        // beat 2.
                        if (chord || int(end - r) >= rowsPerBeat)
                            found.push_back({rows[r].orderIndex, rows[r].row / rowsPerBeat, a + 1,
                                             b + 1, pa, pb});
                    }
        }
    return found;
}

int mostBarsWithoutARest(const std::vector<PlayedRow>& rows, int channel, int rowsPerBar)
{
    int most = 0, run = 0;
    // Bars are cut from the first row on, so they match the bar lines only while the patterns
    // before them hold whole bars.
    for (std::size_t bar = 0; bar < rows.size(); bar += std::size_t(rowsPerBar)) {
        bool rests = true;
        for (std::size_t r = bar; r < std::min(rows.size(), bar + std::size_t(rowsPerBar)); ++r)
            rests = rests && rows[r].pitches[std::size_t(channel)].empty();
        run = rests ? 0 : run + 1;
        most = std::max(most, run);
    }
    return most;
}

} // namespace tunetest
