// Writes random applications with the program's own writer, for the reader's
// command-line test and its benchmark:
//   write_sample_apps DIR COUNT SEED
// gives DIR/application-00001.app and on, and DIR/expected.json, which holds
// for each file what reading it must give (the file's name under "file").
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>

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
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    bool countOk = false;
    bool seedOk = false;
    const int count = argc == 4 ? QByteArray(argv[2]).toInt(&countOk) : 0;
    const quint32 seed = argc == 4 ? QByteArray(argv[3]).toUInt(&seedOk) : 0;
    if (!countOk || !seedOk || count < 0) {
        std::fputs("Usage: write_sample_apps DIR COUNT SEED\n", stderr);
        return 2;
    }
    const QDir dir(QFile::decodeName(argv[1]));
    QRandomGenerator random(seed);
    QJsonArray expected;
    for (int i = 1; i <= count; ++i) {
        const RandomApplication application = MakeRandomApplication(random);
        const QString name = QStringLiteral("application-%1.app").arg(i, 5, 10, QChar(u'0'));
        if (!Write(dir.filePath(name),
                   AppFileBytes(application.answers, application.freeText, application.address))) {
            std::fprintf(stderr, "write_sample_apps: cannot write %s\n", qPrintable(name));
            return 1;
        }
        QJsonObject object{{"file", name}, {"address", application.address}};
        for (int question = 1; question <= OneLineQuestionCount; ++question)
            object.insert(QLatin1StringView(Keys.at(std::size_t(question - 1))),
                          AsStored(application.answers[question]));
        QJsonArray freeText;
        for (const QString& line : application.freeText)
            freeText.append(AsStored(line));
        object.insert(QStringLiteral("free_text"), freeText);
        expected.append(object);
    }
    if (!Write(dir.filePath(QStringLiteral("expected.json")), QJsonDocument(expected).toJson())) {
        std::fputs("write_sample_apps: cannot write expected.json\n", stderr);
        return 1;
    }
    return 0;
}
