/*
 * Numbers applicants in the order they first appear, recognising them by normalised keys held in a
 * hash, and picks the newest application of each by that number.
 */
#include "applicant_repeats.h"

#include <QHash>

namespace {

QString Key(const QString& kind, const QString& value)
{
    const QString simple = value.trimmed().toCaseFolded();
    return simple.isEmpty() ? QString() : kind + simple;
}

} // namespace

QString ApplicantRepeats::repeatedBy(const QString& email, const QString& sender,
                                     const QString& nickname, const QString& source)
{
    const QString from = Key(QStringLiteral("s"), sender);
    // The line break keeps the joined parts apart: sender "ab" with nickname "c" must not equal
    // sender "a" with "bc".
    const QString name = Key(QStringLiteral("\n"), nickname);
    const QStringList keys = {Key(QStringLiteral("e"), email),
                              from.isEmpty() || name.isEmpty() ? QString() : from + name};
    int applicant = -1;
    // The e-mail key is tried first and wins if the two keys belong to different applicants.
    for (const QString& key : keys)
        if (!key.isEmpty() && applicant < 0)
            applicant = byKey_.value(key, -1);
    const bool repeat = applicant >= 0;
    if (!repeat) {
        applicant = int(firstSources_.size());
        firstSources_.push_back(source);
    }
    // Links a new key to the applicant found, so later applications match by either. Known keys
    // keep their applicant.
    for (const QString& key : keys)
        if (!key.isEmpty() && !byKey_.contains(key))
            byKey_.insert(key, applicant);
    last_ = applicant;
    return repeat ? firstSources_.at(std::size_t(applicant)) : QString();
}

std::vector<bool> NewestOfEach(const std::vector<Dated>& applications)
{
    QHash<int, std::size_t> newest;
    for (std::size_t i = 0; i < applications.size(); ++i) {
        const Dated& application = applications.at(i);
        const auto found = newest.find(application.applicant);
        // Times 5, 9, 9 of one applicant keep the third; an undated 0 never replaces a dated one.
        if (found == newest.end() || Supersedes(application.time, applications.at(*found).time))
            newest.insert(application.applicant, i);
    }
    std::vector<bool> keep(applications.size(), false);
    for (const std::size_t index : newest)
        keep.at(index) = true;
    return keep;
}
