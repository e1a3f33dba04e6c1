#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Who applied more than once: two applications are of one applicant when
// they give the same e-mail answer, or come from the same sender under the
// same nickname (letter case and surrounding spaces aside). A sender alone
// does not make one applicant: a member may forward several people's files.
class ApplicantRepeats {
public:
    // The source of the first application seen of this applicant, empty for
    // a first one; remembers this one. Applications come in reading order.
    QString repeatedBy(const QString& email, const QString& sender, const QString& nickname,
                       const QString& source);

    // The applicant's number (from 0) of the application last given to
    // repeatedBy.
    int lastApplicant() const { return last_; }

private:
    QHash<QString, int> byKey_;
    std::vector<QString> firstSources_; // by applicant
    int last_ = -1;
};

// Of applications numbered in reading order, each with its applicant and its
// time (seconds since the epoch; 0 when undated), which to keep when only the
// newest of each applicant is wanted: the latest time, and on a tie (or when
// undated) the one read later.
struct Dated {
    int applicant;
    qint64 time;
};
std::vector<bool> NewestOfEach(const std::vector<Dated>& applications);

// The rule NewestOfEach keeps by: whether `later`, read after `kept`, of the
// same applicant, takes its place.
inline bool Supersedes(qint64 later, qint64 kept)
{
    return kept <= later;
}
