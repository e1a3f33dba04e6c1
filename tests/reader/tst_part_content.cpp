// DecodedFromMemory: a part's content decoded from the message's bytes in
// memory gives what GMime's own decoding of the part gives, for each
// transfer encoding, also for content that is not plain (padding before
// more base64, stray characters, bad escapes) and where an escape is split
// between the blocks GMime decodes in; nothing for uuencoded content or
// content that is not in memory.
#include <gmime/gmime.h>

#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "part_content.h"

namespace {

// Taking void* lets one deleter serve every GObject type. unique_ptr does not call it for null,
// which g_object_unref would not accept.
struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
// Takes over a reference the caller already owns and adds none, so it fits what a constructor
// returns, not the borrowed pointers of GMime's getters.
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// A message of one part in `encoding` whose content is `sent`, parsed from
// `stream`; its content's bytes decoded GMime's own way.
struct OnePart {
    ObjectPtr<GMimeMessage> message;
    // Borrowed from `message` and valid only while that lives. It stays null when parsing fails or
    // the top is not a single part, so the tests check it first.
    GMimeDataWrapper* content = nullptr;
    QByteArray decodedByGMime;
};

QByteArray Message(const QByteArray& encoding, const QByteArray& sent)
{
    return "From: ann@example.org\nSubject: one part\nMIME-Version: 1.0\n"
           "Content-Type: application/octet-stream\nContent-Transfer-Encoding: " +
           encoding + "\n\n" + sent;
}

OnePart Parse(GMimeStream* stream)
{
    OnePart part;
    const ObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
    part.message.reset(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!part.message)
        return part;
    GMimeObject* top = g_mime_message_get_mime_part(part.message.get());
    if (!GMIME_IS_PART(top))
        return part;
    part.content = g_mime_part_get_content(GMIME_PART(top));
    const ObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    // Writing a data wrapper out undoes the transfer encoding, so `memory` receives the decoded
    // bytes.
    g_mime_data_wrapper_write_to_stream(part.content, memory.get());
    const GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    // A deep copy, needed because the array belongs to `memory`, which is released on return.
    part.decodedByGMime = QByteArray(reinterpret_cast<const char*>(array->data), array->len);
    return part;
}

// `sent` made to put `text` at `at` of the content: filler before it.
QByteArray At(qsizetype at, const QByteArray& filler, const QByteArray& text)
{
    // The filler is repeated past `at`, then cut to length: for 4095 with "abc " it grows to 4096
    // bytes and loses one. An empty filler would never end the loop.
    QByteArray sent;
    while (sent.size() < at)
        sent += filler;
    return sent.first(at) + text;
}

} // namespace

class TestPartContent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { g_mime_init(); }
    void sameAsGMime_data();
    void sameAsGMime();
    void uuencodedLeftToGMime();
    void notInMemoryLeftToGMime();
};

void TestPartContent::sameAsGMime_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("sent");
    // Each line is 37 bytes, so 300 of them make 11100, well over one block of 4096, and each ends
    // in padding with more base64 after it.
    const QByteArray lines = QByteArray("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\n").repeated(300);
    QTest::newRow("base64") << QByteArray("base64") << lines;
    QTest::newRow("base64, padding in a line") << QByteArray("base64") << lines + "QQ==QkM=\n";
    // "QQ==" takes bytes 4092 to 4095, so the padding closes the block and the base64 after it
    // starts the next.
    QTest::newRow("base64, padding at a block's end")
        << QByteArray("base64") << At(4096 - 4, "QUJD", "QQ==QUJDREVG\n");
    // The filler is 7 bytes and 5000 is 714 times 7 plus 2, so the last filler is cut to "QU" and
    // the text begins in the middle of a group of four.
    QTest::newRow("base64, stray characters")
        << QByteArray("base64") << At(5000, "QU*J D\t", "Q!Q=\n");
    QTest::newRow("base64, CR LF")
        << QByteArray("base64") << QByteArray("QUJDREVG\r\n").repeated(900);
    QTest::newRow("quoted-printable")
        << QByteArray("quoted-printable")
        << QByteArray("caf=C3=A9 au lait, soft=\nbreak=20\n").repeated(400);
    // The first "=" is byte 4095, the last of its block, and its "41" falls in the next. The
    // pieces join to "=41=\n=42 end", which decodes to "AB end".
    QTest::newRow("quoted-printable, an escape across blocks")
        << QByteArray("quoted-printable") << At(4095, "abc ", "=41=\n=4") + "2 end\n";
    QTest::newRow("quoted-printable, bad escapes")
        << QByteArray("quoted-printable") << QByteArray("=ZZ =4 =\r\n= x==3D\n").repeated(300);
    QTest::newRow("7bit") << QByteArray("7bit") << QByteArray("plain text\n").repeated(500);
    QTest::newRow("binary") << QByteArray("binary")
                            << QByteArray("\x01\x02\xff\n", 4).repeated(2000);
    // Empty content must still give a value, an empty one, since no value means the content is
    // left to GMime.
    QTest::newRow("empty base64") << QByteArray("base64") << QByteArray();
}

void TestPartContent::sameAsGMime()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, sent);
    const QByteArray message = Message(encoding, sent);
    const ObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size())));
    const OnePart part = Parse(stream.get());
    QVERIFY(part.content);
    const std::optional<QByteArray> decoded = DecodedFromMemory(part.content);
    QVERIFY(decoded);
    QCOMPARE(*decoded, part.decodedByGMime);
}

void TestPartContent::uuencodedLeftToGMime()
{
    // In the data line "#" stands for 3 bytes and "86)C" holds them, "abc".
    const QByteArray message = Message("x-uuencode", "begin 644 a.txt\n#86)C\n`\nend\n");
    const ObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size())));
    const OnePart part = Parse(stream.get());
    QVERIFY(part.content);
    QCOMPARE(part.decodedByGMime, QByteArray("abc"));
    QVERIFY(!DecodedFromMemory(part.content));
}

void TestPartContent::notInMemoryLeftToGMime()
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    QVERIFY(file);
    const QByteArray message = Message("base64", "QUJD\n");
    QCOMPARE(std::fwrite(message.constData(), 1, size_t(message.size()), file.get()),
             size_t(message.size()));
    // The bytes may still sit in stdio's buffer, where a read through the descriptor would not
    // find them.
    std::fflush(file.get());
    // The stream closes the descriptor it is given and fclose closes the file's own, hence a
    // duplicate. The two share one offset, left at the end by the writing, so it is set back to 0
    // before parsing.
    const int fd = dup(fileno(file.get()));
    QVERIFY(fd >= 0 && lseek(fd, 0, SEEK_SET) == 0);
    const ObjectPtr<GMimeStream> stream(g_mime_stream_fs_new(fd)); // owns fd
    const OnePart part = Parse(stream.get());
    QVERIFY(part.content);
    QCOMPARE(part.decodedByGMime, QByteArray("ABC"));
    QVERIFY(!DecodedFromMemory(part.content));
    QVERIFY(!DecodedFromMemory(nullptr));
}

QTEST_GUILESS_MAIN(TestPartContent)
#include "tst_part_content.moc"
