// Any bytes as a message or an mbox: GMime's parse and the reader's walk of
// the parts never crash or hang, every part found is read or named by its
// line, and what is printed of it is UTF-8 with no control character but the
// line ends of its formats, the mail's head (sender, subject, file name)
// included.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QByteArrayView>

#include "app_file_reading.h"
#include "flowed_text.h"
#include "mail_messages.h"
#include "output_formats.h"
#include "printed_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray unflowed = Unflowed(bytes, size % 2 == 0);
    Require(unflowed.size() <= bytes.size());
    (void)KindOfContent(bytes);

    constexpr ContentKind Kinds[] = {ContentKind::Mbox, ContentKind::Message, ContentKind::Mmdf,
                                     ContentKind::Emlx};
    const ContentKind kind = Kinds[size % 4];
    ReadMessages(bytes, kind, [](MailMessage&& message, int number) {
        Require(number >= 0);
        for (const MailPart& part : message.parts) {
            Require(part.number >= 1 && HasApplicationMarks(part.bytes));
            const AppFileReading reading = ReadAppFile(part.bytes);
            if (!reading.application) {
                Require(reading.failure.line >= 1 && !reading.failure.expected.isEmpty());
                continue;
            }
            Origin origin;
            origin.mail = true;
            origin.from = message.from;
            origin.date = message.date;
            origin.subject = message.subject;
            origin.messageId = message.messageId;
            origin.source =
                QStringLiteral("fuzz.mbox, part %1 (%2)").arg(part.number).arg(part.name);
            const QString path = QStringLiteral("fuzz.mbox");
            const std::string json = JsonLine(path, *reading.application, origin);
            const std::string csv = CsvRow(path, *reading.application, origin);
            const std::string plain = PlainBlock(path, *reading.application, origin);
            Require(IsValidUtf8(json) && IsValidUtf8(csv) && IsValidUtf8(plain));
            Require(!HasControl(json, "\n", true) && json.find('\n') == json.size() - 1);
            Require(!HasControl(csv, "\r\n", true) && !HasControl(plain, "\n", true));
        }
    });
    return 0;
}
