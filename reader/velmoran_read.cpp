// velmoran-read: prints the answers of application files for the group that
// receives them.
#include <cstdio>
#include <cstring>

#include <QFile>

#include "app_file_reading.h"
#include "input_files.h"
#include "output_formats.h"
#include "read_command_line.h"

namespace {

// Control characters of a file name would reach the terminal raw.
std::string ShownPath(const std::string& path)
{
    std::string shown = path;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

void Complain(const std::string& line)
{
    std::fflush(stdout); // keeps stdout and stderr in order on one terminal
    std::fputs((line + '\n').c_str(), stderr);
}

// Reads and prints one file; false when it could not be read.
bool ReadOne(const std::string& path, OutputFormat format)
{
    const LoadedFile loaded = LoadFile(path);
    if (!loaded.bytes) {
        Complain(ShownPath(path) + ": " + loaded.problem);
        return false;
    }
    const AppFileReading reading = ReadAppFile(*loaded.bytes);
    if (!reading.application) {
        Complain(ShownPath(path) + ':' + std::to_string(reading.failure.line) + ": expected " +
                 reading.failure.expected.toStdString());
        return false;
    }
    if (!reading.notes.isEmpty())
        Complain(ShownPath(path) + ": " + reading.notes.join(QStringLiteral("; ")).toStdString());

    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    std::string out;
    switch (format) {
    case OutputFormat::Plain:
        out = PlainBlock(name, *reading.application);
        break;
    case OutputFormat::Json:
        out = JsonLine(name, *reading.application);
        break;
    case OutputFormat::Csv:
        out = CsvRow(name, *reading.application);
        break;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const ReadCommand command = ReadReaderCommandLine({argv, static_cast<std::size_t>(argc)});
    if (!command.run) {
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        return command.exitStatus;
    }

    if (command.format == OutputFormat::Csv)
        std::fputs(CsvHeader().c_str(), stdout);
    bool allRead = true;
    for (const std::string& argument : command.files) {
        const ArgumentFiles files = FilesOf(argument);
        if (!files.problem.empty()) {
            Complain(ShownPath(argument) + ": " + files.problem);
            allRead = false;
        } else if (files.paths.empty()) {
            Complain(ShownPath(argument) + ": holds no *.app files");
        }
        for (const std::string& path : files.paths)
            allRead = ReadOne(path, command.format) && allRead;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "velmoran-read: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return allRead ? 0 : 1;
}
