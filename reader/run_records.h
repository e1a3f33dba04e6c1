#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

#include "applicant_repeats.h"
#include "output_columns.h"

// One application read, with where it came from.
struct Record {
    QString path; // the file's name as given
    Application application;
    Origin origin;
    qint64 time = 0; // the mail's, seconds since the epoch; 0 when undated
    int applicant = 0;
};

// The run's applications in reading order: each marked when it repeats an
// earlier one of the same applicant, then written, or with --latest held
// until every one is read and only the newest of each applicant written, in
// the order they were read. With --latest only the newest so far of each
// applicant is held: memory grows with the number of applicants, not with
// the number of applications.
class RunRecords {
public:
    using Write = std::function<void(const Record&)>;
    RunRecords(bool latest, Write write) : latest_(latest), write_(std::move(write)) {}

    void add(Record&& record);
    // Writes what was held for --latest.
    void finish();
    int count() const { return count_; }

private:
    bool latest_;
    Write write_;
    ApplicantRepeats repeats_;
    struct Held {
        std::size_t order; // in reading order
        Record record;
    };
    std::vector<Held> held_; // for --latest, by applicant
    int count_ = 0;
};
