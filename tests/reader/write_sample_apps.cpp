// Writes random applications with the program's own writer, for the reader's
// command-line test and its benchmark:
//   write_sample_apps DIR COUNT SEED
// gives DIR/application-00001.app and on, and DIR/expected.json, which holds
// for each file what reading it must give (the file's name under "file").
#include <QDir>
#include <QFile>

#include <cstdio>

#include "expected_applications.h"
#include "random_application.h"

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
    ExpectedApplications files(dir);
    for (int i = 1; i <= count; ++i) {
        const RandomApplication application = MakeRandomApplication(random);
        const QString name = QStringLiteral("application-%1.app").arg(i, 5, 10, QChar(u'0'));
        if (!files.write(name, application.answers, application.freeText, application.address)) {
            std::fprintf(stderr, "write_sample_apps: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    if (!files.finish()) {
        std::fputs("write_sample_apps: cannot write expected.json\n", stderr);
        return 1;
    }
    return 0;
}
