// Any bytes at all: the reader either reads them or names a line, never
// crashes, and what it prints of a read file is UTF-8 without control
// characters but the line ends of its formats.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QByteArrayView>

#include "app_file_reading.h"
#include "output_formats.h"
#include "printed_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AppFileReading reading =
        ReadAppFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!reading.application) {
        Require(reading.failure.line >= 1 && !reading.failure.expected.isEmpty());
        return 0;
    }
    const QString path = QStringLiteral("fuzz.app");
    const std::string json = JsonLine(path, *reading.application);
    const std::string csv = CsvRow(path, *reading.application);
    const std::string plain = PlainBlock(path, *reading.application);
    Require(IsValidUtf8(json) && IsValidUtf8(csv) && IsValidUtf8(plain));
    Require(!HasControl(json, "\n", false) && json.find('\n') == json.size() - 1);
    Require(!HasControl(csv, "\r\n", false) && !HasControl(plain, "\n", false));
    return 0;
}
