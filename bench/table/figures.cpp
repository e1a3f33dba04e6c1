/*
 * Holds the table's rows as data and judges the subject's runs against one row at a time. Evaluate
 * goes over the runs twice: first to group scaled values by program for the medians, then to pair
 * each subject run with a run of each reference and take the median of the ratios. Both passes and
 * the pairing share one filter, so a run with another audio path or without a numeric field enters
 * neither. The verdict starts from whether the subject has a median, and the goals can only turn
 * it to false.
 */
#include "figures.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Figures copies this list on its first call, so that call must come after this file's globals are
// initialized.
const std::vector<std::string> Windows = {"minimal_textless", "minimal_window", "yad", "zenity"};

// The value below which the share p of the values lies, interpolated between
// neighbours; values must not be empty.
double Quantile(std::vector<double> values, double p)
{
    // The list is a by-value copy, so sorting leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 50 and p = 0.25, at is 0.75, so the result lies three quarters of the way
    // from 10 to 20: 17.5. With an empty list, size() - 1 would wrap around.
    const double at = p * double(values.size() - 1);
    const std::size_t below = std::size_t(at);
    // With p = 1 or a single value, below is already the last index; the clamp keeps above inside
    // the list.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

double Median(const std::vector<double>& values)
{
    return Quantile(values, 0.5);
}

// Callers dereference number(figure.key) unchecked once this has returned true.
bool Counts(const Run& run, const Figure& figure)
{
    return run.text("audio") == figure.audio && run.number(figure.key).has_value();
}

// The result points into runs, so it holds only while that vector is unchanged; it is null when no
// run of the reference qualifies. One reference run may serve several subject runs.
const Run* Nearest(const Run& run, const std::string& reference, const Figure& figure,
                   const std::vector<Run>& runs)
{
    const Run* nearest = nullptr;
    for (const Run& other : runs) {
        if (other.text("program") != reference || !Counts(other, figure))
            continue;
        if (figure.sameTune && other.text("tune") != run.text("tune"))
            continue;
        // The strict comparison keeps the earlier entry on a tie: for round 3, with candidates of
        // rounds 2 and 4, the one listed first wins.
        if (nearest == nullptr ||
            std::abs(other.round() - run.round()) < std::abs(nearest->round() - run.round()))
            nearest = &other;
    }
    return nearest;
}

} // namespace

const std::vector<Figure>& Figures()
{
    // The initializers are positional and must follow the field order of Figure. An empty {} in
    // the place of low or high means no limit on that side.
    static const std::vector<Figure> figures = {
        {"launch to map (ms)",
         "map_ms",
         "pulse",
         1,
         false,
         Windows,
         {{"minimal_textless", 1.05, false},
          {"minimal_window", 1.0, true},
          {"yad", 1.0, true},
          {"zenity", 1.0, true}},
         {},
         {},
         "<= 1.05 x text-less minimal Qt, below minimal Qt, yad and zenity"},
        {"launch to first paint (ms)",
         "paint_ms",
         "pulse",
         1,
         false,
         Windows,
         {{"minimal_textless", 1.05, false}, {"minimal_window", 1.0, true}},
         {},
         {},
         "<= 1.05 x text-less minimal Qt, below minimal Qt"},
        {"peak RSS (MiB)",
         "rss_kb",
         "pulse",
         1.0 / 1024,
         false,
         Windows,
         {{"minimal_window", 1.15, false}},
         {},
         {},
         "<= 1.15 x minimal Qt"},
        {"idle CPU, music through PulseAudio (ms/s)",
         "cpu_ms_per_s",
         "pulse",
         1,
         true,
         {"minimal_window", "yad", "zenity", "plain_player", "openmpt123"},
         {{"plain_player", 1.1, false}, {"openmpt123", 1.1, false}},
         {},
         {},
         "<= 1.1 x plain player and x openmpt123"},
        {"CPU per second of music, PulseAudio (ms)",
         "cpu_ms_per_music_s",
         "pulse",
         1,
         true,
         {"plain_player"},
         {{"plain_player", 1.1, false}},
         {},
         {},
         "<= 1.1 x plain player"},
        {"idle CPU, SDL_AUDIODRIVER=dummy (ms/s)",
         "cpu_ms_per_s",
         "dummy",
         1,
         true,
         {"plain_player"},
         {{"plain_player", 1.1, false}},
         {},
         {},
         "<= 1.1 x plain player"},
        {"wake-ups/s, music through PulseAudio",
         "wakeups_per_s",
         "pulse",
         1,
         true,
         {"minimal_window", "yad", "zenity", "plain_player", "openmpt123"},
         {},
         {},
         30.0,
         "<= 30"},
        {"wake-ups/s, SDL_AUDIODRIVER=dummy",
         "wakeups_per_s",
         "dummy",
         1,
         true,
         {"plain_player"},
         {},
         {},
         30.0,
         "<= 30"},
        {"playback pace through PulseAudio",
         "pace",
         "pulse",
         1,
         true,
         {"plain_player"},
         {},
         0.99,
         1.01,
         "0.99 to 1.01"},
    };
    return figures;
}

Outcome Evaluate(const Figure& figure, const std::vector<Run>& runs)
{
    Outcome outcome;
    std::map<std::string, std::vector<double>> values;
    for (const Run& run : runs)
        if (Counts(run, figure))
            values[run.text("program")].push_back(*run.number(figure.key) * figure.scale);
    for (const auto& [program, list] : values)
        outcome.medians[program] = Median(list);

    // References without a ratio goal get a ratio and spread too, but these do not affect met.
    for (const std::string& reference : figure.references) {
        std::vector<double> ratios;
        for (const Run& run : runs) {
            if (run.text("program") != Subject || !Counts(run, figure))
                continue;
            const Run* other = Nearest(run, reference, figure, runs);
            // Zero stands for a missing partner, and the check below drops it together with a
            // measured zero, so nothing is divided by zero. Both sides are unscaled, as the scale
            // would cancel out.
            const double base = other != nullptr ? *other->number(figure.key) : 0;
            if (base > 0)
                ratios.push_back(*run.number(figure.key) / base);
        }
        // Quantile needs at least one value; a reference without pairs stays absent from both
        // maps.
        if (!ratios.empty()) {
            outcome.ratios[reference] = Median(ratios);
            outcome.ratioSpreads[reference] = {Quantile(ratios, 0.25), Quantile(ratios, 0.75)};
        }
    }

    // operator[] adds an empty list when the subject has no runs, giving 0 rounds. The medians are
    // done by now, so Median never sees that list.
    outcome.rounds = int(values[Subject].size());
    const auto subject = outcome.medians.find(Subject);
    outcome.met = subject != outcome.medians.end();
    if (outcome.met && figure.low)
        outcome.met = subject->second >= *figure.low;
    if (outcome.met && figure.high)
        outcome.met = subject->second <= *figure.high;
    for (const RatioGoal& goal : figure.ratioGoals) {
        const auto ratio = outcome.ratios.find(goal.reference);
        // A goal whose reference has no ratio fails, so each goal's reference must also be listed
        // in references. At a ratio of exactly 1.0, a strict limit of 1.0 fails, while a limit of
        // 1.05 that is not strict still passes at 1.05.
        outcome.met = outcome.met && ratio != outcome.ratios.end() &&
                      (goal.strict ? ratio->second < goal.limit : ratio->second <= goal.limit);
    }
    return outcome;
}
