#include "run_records.h"

void RunRecords::add(Record&& record)
{
    record.origin.repeats =
        repeats_.repeatedBy(record.application.answers.at(3), record.origin.from,
                            record.application.answers.at(0), record.origin.source);
    record.applicant = repeats_.lastApplicant();
    ++count_;
    if (latest_)
        held_.push_back(std::move(record));
    else
        write_(record);
}

void RunRecords::finish()
{
    std::vector<Dated> dated;
    for (const Record& record : held_)
        dated.push_back({record.applicant, record.time});
    const std::vector<bool> keep = NewestOfEach(dated);
    for (std::size_t i = 0; i < held_.size(); ++i)
        if (keep.at(i))
            write_(held_.at(i));
    held_.clear();
}
