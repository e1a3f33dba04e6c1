// MultipartBoundary: the boundary the reader reads off a Content-Type value,
// in the forms it reads itself and in those it leaves to GMime, is GMime's
// own: each value of the table is parsed by GMime here too, and the two
// must agree (case, white space and folded lines, quoting, a boundary named
// twice or empty, a type that is no multipart, RFC 2231 continuations,
// comments, escapes).
#include <gmime/gmime.h>

#include <QTest>

#include <memory>
#include <optional>

#include "multipart_boundary.h"

namespace {

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};

// What GMime makes of the value: the boundary of a multipart, or none.
std::optional<QByteArray> GMimeBoundary(const QByteArray& value)
{
    const std::unique_ptr<GMimeContentType, ObjectUnref> type(
        g_mime_content_type_parse(nullptr, value.constData()));
    const char* boundary = type && g_mime_content_type_is_type(type.get(), "multipart", "*")
                               ? g_mime_content_type_get_parameter(type.get(), "boundary")
                               : nullptr;
    if (!boundary || !*boundary)
        return std::nullopt;
    return QByteArray(boundary);
}

} // namespace

class TestMultipartBoundary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { g_mime_init(); }
    void asGMimeReadsIt_data();
    void asGMimeReadsIt();
};

void TestMultipartBoundary::asGMimeReadsIt_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("hasOne"); // GMime finds a boundary
    const auto row = [](const char* name, const QByteArray& value, bool hasOne) {
        QTest::newRow(name) << value << hasOne;
    };
    row("a token", " multipart/mixed; boundary=abc123", true);
    row("quoted", " multipart/mixed; boundary=\"=_part 1/2:x\"", true);
    row("upper case names", " Multipart/Mixed; BOUNDARY=AbC", true);
    row("folded lines", " multipart/alternative;\n\tcharset=utf-8;\n boundary=\"b-1\"", true);
    row("CR LF folds", " multipart/mixed;\r\n boundary=\"b-2\"\r\n", true);
    row("white space around =", " multipart/mixed; boundary = \"b 3\" ", true);
    row("other parameters first", " multipart/related; type=\"text/html\"; start=x; boundary=q",
        true);
    row("a ';' at the end", " multipart/mixed; boundary=z;", true);
    row("empty", " multipart/mixed; boundary=\"\"", false);
    row("no boundary", " multipart/mixed", false);
    row("not a multipart", " text/plain; boundary=abc", false);
    row("named twice", " multipart/mixed; boundary=one; boundary=two", true);
    row("an escape in quotes", " multipart/mixed; boundary=\"a\\\"b\"", true);
    row("a comment", " multipart/mixed (note); boundary=c (one)", true);
    row("RFC 2231 pieces", " multipart/mixed; boundary*0=ab; boundary*1=cd", true);
    row("RFC 2231 encoded", " multipart/mixed; boundary*=us-ascii'en'ab%20cd", true);
    row("no subtype", " multipart; boundary=abc", false);
    row("an unclosed quote", " multipart/mixed; boundary=\"abc", true);
    row("garbage", " ;;==\"", false);
}

void TestMultipartBoundary::asGMimeReadsIt()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, hasOne);
    const std::optional<QByteArray> gmime = GMimeBoundary(value);
    QCOMPARE(gmime.has_value(), hasOne); // the table says what GMime does
    QCOMPARE(MultipartBoundary(value), gmime);
}

QTEST_GUILESS_MAIN(TestMultipartBoundary)
#include "tst_multipart_boundary.moc"
