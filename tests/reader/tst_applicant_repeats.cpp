// Who applied more than once and which application of each is the newest:
// ApplicantRepeats and NewestOfEach called directly, and RunRecords, which
// feeds them a record's answers, so that the right answers key a repeat.
#include <QtTest>

#include "applicant_repeats.h"
#include "run_records.h"

namespace {

// Short form for the tables, where u"" literals carry the characters beyond ASCII.
QString Text(QStringView text)
{
    return text.toString();
}

// One application as the repeats see it.
struct Seen {
    // The rows fill these by position, in the order repeatedBy takes them: e-mail, sender,
    // nickname. An empty string means not given.
    QString email;
    QString sender;
    QString nickname;
};

// The label an application is known by; a repeat must be answered with the label of its
// applicant's first application.
QString Source(qsizetype index)
{
    return QStringLiteral("file %1").arg(index);
}

// An empty sender makes the record one read from a file, a given sender one that came by mail.
// Time 0 stands for undated.
Record RecordOf(const QStringList& answers, const QString& sender, qint64 time, int index)
{
    Record record;
    // Question 1 goes to index 0; at() stops a list longer than the record has room for.
    for (qsizetype i = 0; i < answers.size(); ++i)
        record.application.answers.at(std::size_t(i)) = answers.at(i);
    record.origin.from = sender;
    record.origin.source = Source(index);
    record.origin.mail = !sender.isEmpty();
    record.time = time;
    return record;
}

// Ten answers, the same for everyone but the nickname (1) and the e-mail
// address (4): a different person shares everything else.
QStringList Answers(const QString& nickname, const QString& email)
{
    QStringList answers;
    // Numbered, so that the answers differ within one application but agree between people.
    for (int question = 1; question <= AnswerCount; ++question)
        answers << QStringLiteral("same answer %1").arg(question);
    answers[0] = nickname;
    answers[3] = email;
    return answers;
}

} // namespace

// Lets a list of Seen be a column of test data. It stands outside the unnamed namespace because
// the macro specialises a template in the global one.
Q_DECLARE_METATYPE(QList<Seen>)

class TestApplicantRepeats : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot ending in _data first and then calls the slot of the same name once
    // for each row.
    void repeatedBy_data();
    void repeatedBy();
    void newestOfEach_data();
    void newestOfEach();
    void keyedOnTheRightAnswers_data();
    void keyedOnTheRightAnswers();
    void latestInReadingOrder();
};

// `applicants` is, for each application in reading order, the number of the
// applicant it is taken for.
void TestApplicantRepeats::repeatedBy_data()
{
    QTest::addColumn<QList<Seen>>("seen");
    // Numbers start at 0 and go up by one with each new applicant, in order of first appearance;
    // repeatedBy relies on this to tell a new one from a repeat.
    QTest::addColumn<QList<int>>("applicants");
    const QString anna = QStringLiteral("anna@example.org");
    const QString member = QStringLiteral("member@example.org");
    // The e-mail address alone decides: the nicknames differ and there is no sender.
    QTest::newRow("one e-mail address")
        << QList<Seen>{{anna, {}, Text(u"Anna")}, {anna, {}, Text(u"Other")}} << QList<int>{0, 0};
    QTest::newRow("e-mail only, nothing else")
        << QList<Seen>{{anna, {}, {}}, {anna, {}, {}}} << QList<int>{0, 0};
    QTest::newRow("e-mail in another letter case")
        << QList<Seen>{{Text(u"Anna@Example.ORG"), {}, {}}, {anna, {}, {}}} << QList<int>{0, 0};
    // Capital and small a with diaeresis must match too, so folding only A to Z would fail here.
    QTest::newRow("e-mail folded beyond ASCII")
        << QList<Seen>{{Text(u"\u00C4RGER@example.org"), {}, {}},
                       {Text(u"\u00E4rger@example.org"), {}, {}}}
        << QList<int>{0, 0};
    QTest::newRow("e-mail with spaces around")
        << QList<Seen>{{Text(u"  anna@example.org "), {}, {}}, {anna, {}, {}}} << QList<int>{0, 0};
    // The second way to be the same person: the e-mail answers differ, but sender and nickname
    // both agree.
    QTest::newRow("one sender, one nickname")
        << QList<Seen>{{Text(u"a@example.org"), member, Text(u"Zephyr")},
                       {Text(u"b@example.org"), member, Text(u"Zephyr")}}
        << QList<int>{0, 0};
    // The sender is compared without regard to case as well, and the nickname also without the
    // spaces around it.
    QTest::newRow("nickname in another letter case")
        << QList<Seen>{{Text(u"a@example.org"), member, Text(u"Zephyr")},
                       {Text(u"b@example.org"), Text(u"MEMBER@example.org"), Text(u" zEPHYR ")}}
        << QList<int>{0, 0};
    // Lower-casing leaves the final sigma U+03C2 as it is, while case folding turns both it and
    // the capital U+03A3 into U+03C3, so only folded names are equal.
    QTest::newRow("nickname folded, not only lower case: a final sigma")
        << QList<Seen>{{Text(u"a@example.org"), member, Text(u"\u039A\u03B1\u03BB\u03CC\u03C2")},
                       {Text(u"b@example.org"), member, Text(u"\u039A\u0391\u039B\u038C\u03A3")}}
        << QList<int>{0, 0};
    // A sender alone must not join applications, or everyone whose application one member passes
    // on would count as a single person.
    QTest::newRow("sender only: a member forwarding two people")
        << QList<Seen>{{Text(u"a@example.org"), member, Text(u"Zephyr")},
                       {Text(u"b@example.org"), member, Text(u"Boreas")}}
        << QList<int>{0, 1};
    // Two missing e-mail answers are not the same address; without that rule these two would
    // become one applicant.
    QTest::newRow("sender only, no e-mail answers")
        << QList<Seen>{{{}, member, Text(u"Zephyr")}, {{}, member, Text(u"Boreas")}}
        << QList<int>{0, 1};
    // An empty nickname likewise says nothing about who applied, even when the sender is the same.
    QTest::newRow("an empty nickname from one sender")
        << QList<Seen>{{Text(u"a@example.org"), member, {}}, {Text(u"b@example.org"), member, {}}}
        << QList<int>{0, 1};
    QTest::newRow("one nickname from two senders")
        << QList<Seen>{{Text(u"a@example.org"), member, Text(u"Zephyr")},
                       {Text(u"b@example.org"), Text(u"other@example.org"), Text(u"Zephyr")}}
        << QList<int>{0, 1};
    // Having no sender in common is not having the same sender, so a shared nickname in two files
    // proves nothing.
    QTest::newRow("one nickname in files, no sender")
        << QList<Seen>{{Text(u"a@example.org"), {}, Text(u"Zephyr")},
                       {Text(u"b@example.org"), {}, Text(u"Zephyr")}}
        << QList<int>{0, 1};
    QTest::newRow("nothing given twice")
        << QList<Seen>{{{}, {}, {}}, {{}, {}, {}}} << QList<int>{0, 1};
    // The second application joins the first by sender and nickname and brings a new e-mail
    // address. The third shares only that address, so it is found only if the address was noted
    // for applicant 0.
    QTest::newRow("a chain: sender and nickname, then the new e-mail")
        << QList<Seen>{{anna, member, Text(u"Anna")},
                       {Text(u"anna@work.example"), member, Text(u"Anna")},
                       {Text(u"anna@work.example"), {}, Text(u"Someone")}}
        << QList<int>{0, 0, 0};
    QTest::newRow("three people, the first again") << QList<Seen>{{anna, {}, {}},
                                                                  {Text(u"b@example.org"), {}, {}},
                                                                  {Text(u"c@example.org"), {}, {}},
                                                                  {anna, {}, {}}}
                                                   << QList<int>{0, 1, 2, 0};
}

void TestApplicantRepeats::repeatedBy()
{
    QFETCH(QList<Seen>, seen);
    QFETCH(QList<int>, applicants);
    ApplicantRepeats repeats;
    // Grows with each new applicant, so its size is the number the next new one must get.
    QList<int> firstOf; // by applicant, the index of its first application
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const Seen& one = seen.at(i);
        const QString repeated = repeats.repeatedBy(one.email, one.sender, one.nickname, Source(i));
        const int applicant = applicants.at(i);
        // Asked after repeatedBy, which settles whose application this is.
        QCOMPARE(repeats.lastApplicant(), applicant);
        // For applicants 0, 1, 2, 0 the first three are new and must give an empty string; the
        // fourth must give "file 0".
        if (applicant == firstOf.size()) {
            firstOf << int(i);
            QCOMPARE(repeated, QString());
        } else {
            // The first application is named, not the latest: the third of the chain gives "file
            // 0" although it matched "file 1".
            QCOMPARE(repeated, Source(firstOf.at(applicant)));
        }
    }
}

void TestApplicantRepeats::newestOfEach_data()
{
    QTest::addColumn<QList<int>>("applicants");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<bool>>("kept");
    // Times are compared only within one applicant, so the older of these two stays as well.
    QTest::newRow("one each") << QList<int>{0, 1} << QList<qint64>{200, 100}
                              << QList<bool>{true, true};
    QTest::newRow("the newer read later")
        << QList<int>{0, 0} << QList<qint64>{100, 200} << QList<bool>{false, true};
    QTest::newRow("the newer read first")
        << QList<int>{0, 0} << QList<qint64>{200, 100} << QList<bool>{true, false};
    QTest::newRow("a tie: the one read later")
        << QList<int>{0, 0} << QList<qint64>{100, 100} << QList<bool>{false, true};
    QTest::newRow("a tie of three")
        << QList<int>{0, 0, 0} << QList<qint64>{100, 100, 100} << QList<bool>{false, false, true};
    // Undated applications tie with each other like equal dates do, and the later one wins.
    QTest::newRow("undated: the one read later")
        << QList<int>{0, 0} << QList<qint64>{0, 0} << QList<bool>{false, true};
    // A date beats none, even when the undated application was read later.
    QTest::newRow("dated before undated")
        << QList<int>{0, 0} << QList<qint64>{100, 0} << QList<bool>{true, false};
    // Applicant 0 has 300, 200 and 300, where the tie goes to the last at index 4; applicant 1 has
    // 100 and 400, which keeps index 3.
    QTest::newRow("two applicants interleaved")
        << QList<int>{0, 1, 0, 1, 0} << QList<qint64>{300, 100, 200, 400, 300}
        << QList<bool>{false, false, false, true, true};
    QTest::newRow("none") << QList<int>{} << QList<qint64>{} << QList<bool>{};
}

void TestApplicantRepeats::newestOfEach()
{
    QFETCH(QList<int>, applicants);
    QFETCH(QList<qint64>, times);
    QFETCH(QList<bool>, kept);
    std::vector<Dated> dated;
    for (qsizetype i = 0; i < applicants.size(); ++i)
        dated.push_back({applicants.at(i), times.at(i)});
    const std::vector<bool> keep = NewestOfEach(dated);
    // Compared as whole lists, so there must be exactly one flag for each application, and none
    // for none.
    QCOMPARE(QList<bool>(keep.begin(), keep.end()), kept);
}

// The e-mail answer is question 4 and the nickname question 1; two people
// who give the same answers to every other question stay two.
void TestApplicantRepeats::keyedOnTheRightAnswers_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("firstSender");
    QTest::addColumn<QString>("secondSender");
    QTest::addColumn<bool>("repeat");
    const QString member = QStringLiteral("member@example.org");
    QTest::newRow("all else the same, from files")
        << Answers(Text(u"Zephyr"), Text(u"z@example.org"))
        << Answers(Text(u"Boreas"), Text(u"b@example.org")) << QString() << QString() << false;
    // Eight answers and the sender agree here, so keying on a wrong question would make the second
    // a repeat.
    QTest::newRow("all else the same, from one sender")
        << Answers(Text(u"Zephyr"), Text(u"z@example.org"))
        << Answers(Text(u"Boreas"), Text(u"b@example.org")) << member << member << false;
    QTest::newRow("the same e-mail answer")
        << Answers(Text(u"Zephyr"), Text(u"z@example.org"))
        << Answers(Text(u"Boreas"), Text(u"z@example.org")) << QString() << QString() << true;
    // Passes only if the nickname is taken from question 1 and the sender from the record's
    // origin.
    QTest::newRow("the same nickname from one sender")
        << Answers(Text(u"Zephyr"), Text(u"z@example.org"))
        << Answers(Text(u"Zephyr"), Text(u"b@example.org")) << member << member << true;
    QTest::newRow("the same nickname from files")
        << Answers(Text(u"Zephyr"), Text(u"z@example.org"))
        << Answers(Text(u"Zephyr"), Text(u"b@example.org")) << QString() << QString() << false;
}

void TestApplicantRepeats::keyedOnTheRightAnswers()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, firstSender);
    QFETCH(QString, secondSender);
    QFETCH(bool, repeat);
    std::vector<Record> written;
    // With false every record is passed on, and a repeat is only marked with the source it
    // repeats.
    RunRecords records(false, [&written](const Record& record) { written.push_back(record); });
    records.add(RecordOf(first, firstSender, 0, 0));
    records.add(RecordOf(second, secondSender, 0, 1));
    records.finish();
    // Checked before at() is used, and shows that the repeat was not dropped.
    QCOMPARE(written.size(), std::size_t(2));
    QCOMPARE(written.at(0).origin.repeats, QString());
    QCOMPARE(written.at(1).origin.repeats, repeat ? Source(0) : QString());
}

// --latest: the newest of each applicant, in the order they were read.
void TestApplicantRepeats::latestInReadingOrder()
{
    std::vector<QString> written;
    RunRecords records(
        true, [&written](const Record& record) { written.push_back(record.origin.source); });
    const QString member = QStringLiteral("member@example.org");
    // Ann's later record has the older time, 200 against 300, so the first is kept. It has no
    // sender and matches by e-mail address in another case.
    records.add(RecordOf(Answers(Text(u"Ann"), Text(u"ann@example.org")), member, 300, 0));
    // Bo's two records tie at 100, so the one read later, file 3, is kept.
    records.add(RecordOf(Answers(Text(u"Bo"), Text(u"bo@example.org")), member, 100, 1));
    records.add(RecordOf(Answers(Text(u"Ann"), Text(u"ANN@example.org")), {}, 200, 2));
    records.add(RecordOf(Answers(Text(u"Bo"), Text(u"bo@example.org")), {}, 100, 3));
    // Nothing may go out before finish, since a record still to come could be newer than those
    // already added.
    QVERIFY(written.empty());
    records.finish();
    // File 0 comes before file 3 because it was read first.
    QCOMPARE(written, (std::vector<QString>{Source(0), Source(3)}));
}

QTEST_APPLESS_MAIN(TestApplicantRepeats)
#include "tst_applicant_repeats.moc"
