#pragma once

#include <QDir>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include "questionnaire.h"

// Test applications written with the program's own writer, and beside them
// expected.json: for each file what reading it must give (its name under
// "file", then the answers' keys, "free_text" and "address").
class ExpectedApplications {
public:
    explicit ExpectedApplications(const QDir& dir) : dir_(dir) {}

    // Writes DIR/NAME and notes what it holds; false when it cannot be written.
    bool write(const QString& name, const AnswerList& answers, const QStringList& freeText,
               const QString& address);

    // Writes DIR/expected.json; false when it cannot be written.
    bool finish() const;

private:
    QDir dir_;
    QJsonArray expected_;
};
