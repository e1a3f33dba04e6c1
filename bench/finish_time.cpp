// How long finish takes, from the press to velmoran.app on disk, with free
// texts of 1, 1,000 and 32,767 characters (the field's limit), as prose and
// as one line without spaces (the hardest to wrap). The window runs on the
// offscreen platform with a silent player; the file goes to a scratch
// directory. Prints a Markdown table and whether the time grows no faster
// than the text: the time per character at the longest text is at most that
// at 1,000 characters.
// Usage: finish_time [ROUNDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TMemo.h"
#include "main.h"

namespace {

QString Prose(int length)
{
    static const QStringList words = {"tracker", "demo",  "pixel", "loop", "and", "the",
                                      "music",   "scene", "party", "code", "we",  "made"};
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        text += words[i % words.size()];
        text += i % 40 == 39 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

QString Unbroken(int length)
{
    return QString(length, QLatin1Char('x'));
}

// One finish, in milliseconds: the window is taken to its last stage with
// `freeText` shown in the free-text box, then finish is pressed.
double TimeOneFinish(const QString& directory, const QString& freeText)
{
    FormSeams seams;
    seams.fileDirectory = directory;
    seams.silent = true;
    seams.playerMessages = [](const QString&) {};
    TForm1 form(nullptr, seams);
    form.show();
    form.ImgBtn1Click();
    for (int k = 1; k <= 10; ++k) {
        form.Memo1->editor().setPlainText(QStringLiteral("answer %1").arg(k));
        form.ImgBtn2Click();
    }
    form.Memo2->editor().setPlainText(freeText);
    form.repaint(); // laid out and drawn, as the applicant has seen it
    QCoreApplication::processEvents();
    form.ImgBtn2Click();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    form.ImgBtn3Click();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says of every window that it cannot shape it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QTemporaryDir directory;
    if (!directory.isValid())
        return 1;
    const std::vector<int> lengths = {1, 1000, TMemo::MaxLength};
    struct Kind {
        const char* name;
        QString (*make)(int);
    };
    const Kind kinds[] = {{"prose", Prose}, {"one line without spaces", Unbroken}};

    static_assert(TMemo::MaxLength == 32767, "the table's heading names the field's limit");
    std::printf("| free text | 1 char (ms) | 1,000 chars (ms) | 32,767 chars (ms) | "
                "per char at 32,767 / per char at 1,000 | grows no faster than the text |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    bool allMet = true;
    for (const Kind& kind : kinds) {
        std::vector<double> medians;
        for (int length : lengths) {
            const QString text = kind.make(length);
            TimeOneFinish(directory.path(), text); // warm-up: caches and the font
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round)
                times.push_back(TimeOneFinish(directory.path(), text));
            medians.push_back(Median(times));
        }
        const double perCharRatio =
            (medians[2] / lengths[2]) / (medians[1] / lengths[1]); // <= 1: no faster
        const bool met = perCharRatio <= 1.0;
        allMet = allMet && met;
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %s |\n", kind.name, medians[0], medians[1],
                    medians[2], perCharRatio, met ? "yes" : "**no**");
    }
    std::printf("\nMedians over %d finishes each, offscreen, silent player, the file written "
                "to a scratch directory and synced, as finish writes it.%s\n",
                rounds, allMet ? "" : " Not all goals met.");
    return 0;
}
