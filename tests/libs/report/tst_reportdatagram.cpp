// One datagram read on its own into a score report, or refused with the
// reason. Every report here is written out as Tillwise sends it; every
// refusal is a datagram Tillwise cannot have sent.

#include "report/reportdatagram.h"
#include "wireformat.h"

#include <QtTest>

// Lets QTest::addColumn and QFETCH carry the Refusal type through the data table.
Q_DECLARE_METATYPE(Refusal)

namespace {

// Everything after the name in a valid report; rows put a name in front of it to form a full
// report text.
const QString kRest = QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., "
                                     "12 Dec 2026  21:41:00");

} // namespace

class ReportDatagramTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives plain report text and the pieces expected from it once it has gone through
    // reportDatagram and been read back.
    void aReportIsReadIntoItsPieces_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("outOf");
        QTest::addColumn<QString>("practice");
        QTest::addColumn<QString>("drill");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");

        QTest::addRow("a round of Add Money") << "Ann" + kRest << "Ann" << "2.2" << 9 << 10 << "adding coins"
                                              << "Add Money (more than a dollar)" << "12 Dec 2026" << "21:41:00";
        // A score of 0 is allowed, and a short-form date stamp is split at its two spaces just
        // like the long form.
        QTest::addRow("no name typed") << QStringLiteral("NoName,Tillwise 2.2,You scored 0 out of 10 while practicing "
                                                         "coin identification., 12/12/26  9:41 PM")
                                       << "NoName" << "2.2" << 0 << 10 << "coin identification"
                                       << "Identify Coins (all)" << "12/12/26" << "9:41 PM";
        QTest::addRow("a perfect round") << QStringLiteral("Bo,Tillwise 2.2,You scored 10 out of 10 while practicing "
                                                           "totaling mixed coins., 1 Jan 2027  08:00:00")
                                         << "Bo" << "2.2" << 10 << 10 << "totaling mixed coins"
                                         << "Count All Coins (any amount)" << "1 Jan 2027" << "08:00:00";
        QTest::addRow("commas in the phrase") << QStringLiteral("Cy,Tillwise 2.2,You scored 7 out of 10 while practicing "
                                                                "greater, less than, or equal to., 12 Dec 2026  21:41:00")
                                              << "Cy" << "2.2" << 7 << 10 << "greater, less than, or equal to"
                                              << "Greater/Less/Equal" << "12 Dec 2026" << "21:41:00";
        // The name itself holds commas, the product word and a score phrase, yet it comes back
        // whole, so the name does not end at its first comma.
        QTest::addRow("commas and the product's own words in the name")
            << "Jo,Tillwise 2.2,You scored 1 out of 2" + kRest << "Jo,Tillwise 2.2,You scored 1 out of 2"
            << "2.2" << 9 << 10 << "adding coins" << "Add Money (more than a dollar)" << "12 Dec 2026" << "21:41:00";
        // Forty characters is the longest name accepted; 41 is refused below as NameTooLong.
        QTest::addRow("a name of 40 characters") << QString(40, QLatin1Char('z')) + kRest << QString(40, QLatin1Char('z'))
                                                 << "2.2" << 9 << 10 << "adding coins"
                                                 << "Add Money (more than a dollar)" << "12 Dec 2026" << "21:41:00";
        // The name is stored as typed, U+202E included; only the CSV row turns such characters
        // into marks.
        QTest::addRow("a name in other scripts, kept as typed")
            << QStringLiteral("Zoë \u202E李") + kRest << QStringLiteral("Zoë \u202E李") << "2.2" << 9 << 10
            << "adding coins" << "Add Money (more than a dollar)" << "12 Dec 2026" << "21:41:00";
        // A version such as 3.0b1 is accepted, out of may be other than 10, and drill() falls back
        // to the phrase when this build has no name for it.
        QTest::addRow("a drill this build does not know")
            << QStringLiteral("Di,Tillwise 3.0b1,You scored 5 out of 20 while practicing counting bills., 12 Dec 2026  21:41:00")
            << "Di" << "3.0b1" << 5 << 20 << "counting bills" << "counting bills" << "12 Dec 2026" << "21:41:00";
        // An empty phrase between "practicing " and "." is valid and gives an empty drill.
        QTest::addRow("an empty phrase") << QStringLiteral("Ed,Tillwise 2.2,You scored 3 out of 10 while practicing ., "
                                                           "12 Dec 2026  21:41:00")
                                         << "Ed" << "2.2" << 3 << 10 << "" << "" << "12 Dec 2026" << "21:41:00";
        // These rows cover each remaining pairing of phrase and drill. The date "d" and time "t"
        // show that the stamp is split at its two spaces without being checked as a real date.
        QTest::addRow("every drill: heads up") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing heads up coin identification., d  t") << "F" << "2.2" << 1 << 10 << "heads up coin identification" << "Identify Coins (heads up)" << "d" << "t";
        QTest::addRow("every drill: tails up") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing tails up coin identification., d  t") << "F" << "2.2" << 1 << 10 << "tails up coin identification" << "Identify Coins (tails up)" << "d" << "t";
        QTest::addRow("every drill: specific coins") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing totaling specific coins., d  t") << "F" << "2.2" << 1 << 10 << "totaling specific coins" << "Count Coins" << "d" << "t";
        QTest::addRow("every drill: coins less than a dollar") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing totaling coins less than a dollar., d  t") << "F" << "2.2" << 1 << 10 << "totaling coins less than a dollar" << "Count All Coins (less than a dollar)" << "d" << "t";
        QTest::addRow("every drill: adding less than a dollar") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing adding coins less than a dollar., d  t") << "F" << "2.2" << 1 << 10 << "adding coins less than a dollar" << "Add Money (less than a dollar)" << "d" << "t";
        QTest::addRow("every drill: subtracting less than a dollar") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing subtracting coins less than a dollar., d  t") << "F" << "2.2" << 1 << 10 << "subtracting coins less than a dollar" << "Subtract Money (less than a dollar)" << "d" << "t";
        QTest::addRow("every drill: subtracting") << QStringLiteral("F,Tillwise 2.2,You scored 1 out of 10 while practicing subtracting coins., d  t") << "F" << "2.2" << 1 << 10 << "subtracting coins" << "Subtract Money (more than a dollar)" << "d" << "t";
    }

    void aReportIsReadIntoItsPieces()
    {
        QFETCH(QString, plain);
        const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(plain));
        // When a report is wrongly refused, the failure message carries describe()'s text for that
        // refusal.
        QVERIFY2(verdict.report, qPrintable(ReportDatagram::describe(verdict.refusal)));
        const ScoreReport &report = *verdict.report;
        QTEST(report.name, "name");
        QTEST(report.version, "version");
        QTEST(report.score, "score");
        QTEST(report.outOf, "outOf");
        QTEST(report.practice, "practice");
        QTEST(report.drill(), "drill");
        QTEST(report.date, "date");
        QTEST(report.time, "time");
        // text keeps the whole plain report exactly as it was passed in, before scrambling.
        QCOMPARE(report.text, plain);
    }

    // Each row is a datagram with one thing wrong, paired with the single Refusal that must come
    // back for it.
    void whatTillwiseCannotSendIsRefusedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<Refusal>("refusal");
        // good is a valid report scrambled with mEncodeWordReverse and encoded as UTF-8; most
        // header rows wrap it so that only the header differs.
        const QByteArray good = mEncodeWordReverse("Ann" + kRest).toUtf8();

        // The header.
        QTest::addRow("empty") << QByteArray() << Refusal::ShorterThanHeader;
        QTest::addRow("three bytes") << QByteArray("abc") << Refusal::ShorterThanHeader;
        // Seven bytes still count as too short, so a header needs at least eight.
        QTest::addRow("seven bytes of a header") << datagramOf(good).left(7) << Refusal::ShorterThanHeader;
        // The second argument is the command, 510 for a score report, and the third overrides the
        // length the header claims.
        QTest::addRow("a header claiming more than there is") << datagramOf(good, 510, good.size() + 9)
                                                               << Refusal::LengthDisagrees;
        QTest::addRow("a header claiming 2,000 followed by 100") << datagramOf(QByteArray(100, 'x'), 510, 2000)
                                                                  << Refusal::LengthDisagrees;
        QTest::addRow("a header claiming less than there is") << datagramOf(good, 510, 8) << Refusal::LengthDisagrees;
        // 0xFFFFFFF8 has its top bit set, so taken as a signed 32-bit value it reads as -8.
        QTest::addRow("a header claiming a negative length") << datagramOf(good, 510, 0xFFFFFFF8) << Refusal::LengthDisagrees;
        // The first header's length covers only one report, so the second report's bytes make the
        // total disagree.
        QTest::addRow("two reports in one datagram") << datagramOf(good) + datagramOf(good) << Refusal::LengthDisagrees;
        QTest::addRow("another command") << datagramOf(good, 511) << Refusal::NotAScoreReport;
        // 510 is 0x000001FE; with its four bytes reversed it reads 0xFE010000, which is not
        // command 510.
        QTest::addRow("command 510 in the wrong byte order") << datagramOf(good, 0xFE010000) << Refusal::NotAScoreReport;
        // An empty payload passes the header checks and is refused only as the wrong shape.
        QTest::addRow("a header alone") << datagramOf({}) << Refusal::NotAReportShape;
        // A valid report with 1024 spaces added has a correct header but is longer than any report
        // can be.
        QTest::addRow("longer than any report") << datagramOf(good + QByteArray(1024, ' ')) << Refusal::TooLong;
        // The text.
        QTest::addRow("not UTF-8") << datagramOf(QByteArray("Vzz\xff") + good.mid(3)) << Refusal::NotUtf8;
        QTest::addRow("an encoded surrogate") << datagramOf(QByteArray("\xed\xa0\x80") + good) << Refusal::NotUtf8;
        QTest::addRow("an overlong encoding") << datagramOf(QByteArray("\xc0\xaf") + good) << Refusal::NotUtf8;
        QTest::addRow("a truncated character at the end") << datagramOf(good + "\xe2\x80") << Refusal::NotUtf8;
        QTest::addRow("free text") << datagramOf("Ann\n\x1b[2J\r\x07") << Refusal::NotAReportShape;
        // The same report sent as plain UTF-8, without mEncodeWordReverse, does not read as a
        // report.
        QTest::addRow("not scrambled") << datagramOf(QString("Ann" + kRest).toUtf8()) << Refusal::NotAReportShape;
        // shape builds the datagram from plain text through reportDatagram, so each row after it
        // differs from a good report only in its text.
        const auto shape = [](const QString &plain) { return reportDatagram(plain); };
        QTest::addRow("another product") << shape(QStringLiteral("Ann,Tallywise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("no version") << shape(QStringLiteral("Ann,Tillwise ,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        // Together with the accepted rows above, these set the bounds: a version of 17 characters,
        // a score of five digits, a phrase of 81 characters and a date or time of 33 characters
        // are each refused as the wrong shape.
        QTest::addRow("a version of 17 characters") << shape(QStringLiteral("Ann,Tillwise 22222222222222222,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a version with a space") << shape(QStringLiteral("Ann,Tillwise 2 2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("no score line") << shape(QStringLiteral("Ann,Tillwise 2.2,while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a score in words") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored nine out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a negative score") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored -1 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a score of five digits") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 00009 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("no practice line") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 9 out of 10, 12 Dec 2026  21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a phrase of 81 characters") << shape("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing " + QString(81, QLatin1Char('a')) + "., 12 Dec 2026  21:41:00") << Refusal::NotAReportShape;
        QTest::addRow("no date stamp") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins.")) << Refusal::NotAReportShape;
        // Two spaces mark where the date ends and the time begins; a single space is refused.
        QTest::addRow("a date stamp without its two spaces") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026 21:41:00")) << Refusal::NotAReportShape;
        QTest::addRow("a date of 33 characters") << shape("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., " + QString(33, QLatin1Char('1')) + "  21:41:00") << Refusal::NotAReportShape;
        QTest::addRow("a time of 33 characters") << shape("Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  " + QString(33, QLatin1Char('1'))) << Refusal::NotAReportShape;
        // kRest alone leaves the name empty, and a name needs at least one character.
        QTest::addRow("an empty name") << shape(kRest) << Refusal::NotAReportShape;
        // Name length has its own refusal, separate from a wrong shape.
        QTest::addRow("a name of 41 characters") << shape(QString(41, QLatin1Char('a')) + kRest) << Refusal::NameTooLong;
        // A report of the right shape is still refused when score exceeds out of, when out of is
        // 0, or when out of is 1001.
        QTest::addRow("a score above the round") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 11 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::ScoreOutOfRange;
        QTest::addRow("a round of no questions") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 0 out of 0 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::ScoreOutOfRange;
        QTest::addRow("a round of 1,001 questions") << shape(QStringLiteral("Ann,Tillwise 2.2,You scored 1 out of 1001 while practicing adding coins., 12 Dec 2026  21:41:00")) << Refusal::ScoreOutOfRange;
    }

    void whatTillwiseCannotSendIsRefusedWithTheReason()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(Refusal, refusal);
        const DatagramVerdict verdict = ReportDatagram::read(datagram);
        // If a report was read, the failure message shows its text, to say what slipped through.
        QVERIFY2(!verdict.report, qPrintable(verdict.report ? verdict.report->text : QString()));
        QCOMPARE(verdict.refusal, refusal);
        // Every refusal must come with a non-empty description.
        QVERIFY(!ReportDatagram::describe(verdict.refusal).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReportDatagramTest)
#include "tst_reportdatagram.moc"
