#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One measured run: a line of key=value words as run_bench.sh writes them,
// e.g. "round=3 program=velmoran audio=pulse tune=SONG6 map_ms=88.1 ...".
struct Run {
    std::map<std::string, std::string> fields;

    std::string text(const std::string& key) const;
    std::optional<double> number(const std::string& key) const; // none for "-" or absent
    int round() const;
};

std::vector<Run> ReadRuns(std::istream& in);
