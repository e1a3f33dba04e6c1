/*
 * Each write stores one application file and then appends its expected reading to expected_, which
 * finish puts out as JSON, so finish belongs after the last write.
 */
#include "expected_applications.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

#include "app_file_format.h"
#include "random_application.h"

namespace {

constexpr std::array<const char*, OneLineQuestionCount> Keys = {
    "nickname",   "country",          "languages",         "email",   "heard_of_us", "apply_as",
    "active_for", "output_per_month", "favourite_program", "best_at",
};

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write or a failed flush counts as failure, not just a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

bool ExpectedApplications::write(const QString& name, const AnswerList& answers,
                                 const QStringList& freeText, const QString& address)
{
    // Returning here keeps a file that could not be written out of expected.json.
    if (!Write(dir_.filePath(name), AppFileBytes(answers, freeText, address)))
        return false;
    QJsonObject object{{"file", name}, {"address", address}};
    // Questions count from 1 and Keys from 0: question 1 goes under "nickname".
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        object.insert(QLatin1StringView(Keys.at(std::size_t(question - 1))),
                      AsStored(answers[question]));
    QJsonArray lines;
    // Stored form, since the writer may have put '?' for some characters.
    for (const QString& line : freeText)
        lines.append(AsStored(line));
    object.insert(QStringLiteral("free_text"), lines);
    expected_.append(object);
    return true;
}

bool ExpectedApplications::finish() const
{
    return Write(dir_.filePath(QStringLiteral("expected.json")), QJsonDocument(expected_).toJson());
}
