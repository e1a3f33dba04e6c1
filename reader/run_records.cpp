/*
 * Marks repeats, then passes each record straight on or keeps one per applicant until finish()
 * writes those in reading order.
 */
#include "run_records.h"

#include <algorithm>

void RunRecords::add(Record&& record)
{
    record.origin.repeats =
        repeats_.repeatedBy(record.application.answers.at(3), record.origin.from,
                            record.application.answers.at(0), record.origin.source);
    record.applicant = repeats_.lastApplicant();
    const std::size_t order = std::size_t(count_++);
    if (!latest_)
        return write_(record);
    const auto applicant = std::size_t(record.applicant);
    if (applicant >= held_.size()) { // a new applicant: numbered in order, from 0
        held_.push_back({order, std::move(record)});
        return;
    }
    Held& kept = held_.at(applicant);
    // The newer record brings its own order: if applicant 0 is read at 0 and 2 and applicant 1 at
    // 1, applicant 1 is written first.
    if (Supersedes(record.time, kept.record.time))
        kept = {order, std::move(record)};
}

void RunRecords::finish()
{
    std::sort(held_.begin(), held_.end(),
              [](const Held& a, const Held& b) { return a.order < b.order; });
    for (const Held& held : held_)
        write_(held.record);
    held_.clear();
}
