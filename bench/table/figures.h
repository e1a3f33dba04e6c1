#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results.h"

// The program measured; every ratio is its figure over a reference's.
inline const std::string Subject = "velmoran";

// A goal on the ratio to one reference.
struct RatioGoal {
    std::string reference;
    double limit;
    bool strict; // below the limit, not at most
};

// One row of the table: a field of the runs, the runs it is read from, the
// references it is compared with and its goal.
struct Figure {
    std::string title; // with its unit
    std::string key;
    std::string audio;     // "pulse" (through the sound server) or "dummy"
    double scale = 1;      // from the field's unit to the title's
    bool sameTune = false; // music figures compare runs that played one tune
    std::vector<std::string> references;
    std::vector<RatioGoal> ratioGoals;
    std::optional<double> low, high; // goal on the subject's own median
    std::string goal;
};

const std::vector<Figure>& Figures();

struct Outcome {
    std::map<std::string, double> medians; // by program
    std::map<std::string, double> ratios;  // by reference: median of paired ratios
    // By reference: the quartiles of the paired ratios, how far single rounds
    // scatter on a noisy machine.
    std::map<std::string, std::pair<double, double>> ratioSpreads;
    int rounds = 0; // runs of the subject with this figure
    bool met = false;
};

// Medians over the rounds, and the subject's ratios: each run of the subject
// over the reference's run nearest to it in the order of rounds (on the same
// tune, for music figures); the median of those.
Outcome Evaluate(const Figure& figure, const std::vector<Run>& runs);
