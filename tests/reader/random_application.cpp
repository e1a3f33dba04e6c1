#include "random_application.h"

#include <array>

#include "glibc_iconv.h"
#include "windows1252.h"

namespace {

// The characters of bytes 0x80 to 0x9F that Windows-1252 defines.
constexpr std::array<char16_t, 27> HighCharacters = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
};

char32_t RandomCharacter(QRandomGenerator& random)
{
    const int kind = random.bounded(100);
    if (kind < 45)
        return char32_t(random.bounded(0x20, 0x7F)); // printable ASCII
    if (kind < 60)
        return char32_t(random.bounded(0xA0, 0x100)); // the Latin-1 half
    if (kind < 70)
        return HighCharacters.at(std::size_t(random.bounded(int(HighCharacters.size()))));
    if (kind < 78)
        return char32_t(random.bounded(0x00, 0x20)); // C0 controls, CR LF TAB NUL among them
    if (kind < 82)
        return char32_t(random.bounded(0x7F, 0xA0)); // DEL and the C1 controls
    if (kind < 90)
        return char32_t(random.bounded(0x100, 0xD800)); // mostly not in Windows-1252
    if (kind < 95)
        return char32_t(random.bounded(0xE000, 0x10000));
    return char32_t(random.bounded(0x10000, 0x110000)); // beyond the BMP: a surrogate pair
}

QString RandomText(QRandomGenerator& random)
{
    const int kind = random.bounded(20);
    if (kind == 0)
        return {};
    if (kind == 1)
        return QString(random.bounded(1, 90), u' ');
    const int length = kind == 2 ? random.bounded(100, 3000) : random.bounded(1, 40);
    QString text;
    for (int i = 0; i < length; ++i) {
        const char32_t c = RandomCharacter(random);
        text += QString::fromUcs4(&c, 1);
    }
    if (random.bounded(6) == 0)
        text = QString(random.bounded(1, 5), u' ') + text + QString(random.bounded(1, 5), u' ');
    return text;
}

// Lines that look like the layout around the free text: a wide blank once
// the seven spaces are put before it, and the top of the closing box.
QString LayoutLookalike(QRandomGenerator& random)
{
    if (random.bounded(2) == 0)
        return QString(71, u' ');
    return QString(13, u' ') + u',' + QString(52, u'-') + QStringLiteral(",    ");
}

QString RandomAddress(QRandomGenerator& random)
{
    static const QString local = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789._+-");
    static const QString domain = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-");
    const auto pick = [&](const QString& from, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += from.at(random.bounded(int(from.size())));
        return text;
    };
    return pick(local, random.bounded(1, 40)) + u'@' + pick(domain, random.bounded(1, 30)) + u'.' +
           pick(domain, random.bounded(2, 8));
}

} // namespace

RandomApplication MakeRandomApplication(QRandomGenerator& random)
{
    RandomApplication application;
    for (int question = 1; question <= OneLineQuestionCount; ++question)
        application.answers[question] = RandomText(random);
    const int lines = random.bounded(4) == 0 ? 0 : random.bounded(1, 30);
    for (int i = 0; i < lines; ++i)
        application.freeText << (random.bounded(15) == 0 ? LayoutLookalike(random)
                                                         : RandomText(random));
    application.address = RandomAddress(random);
    return application;
}

QString AsStored(const QString& text)
{
    return QString::fromUtf8(ConvertWithIconv(EncodeWindows1252(text), "WINDOWS-1252", "UTF-8"));
}
