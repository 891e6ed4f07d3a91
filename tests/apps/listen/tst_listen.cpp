// tillwise-listen as a teacher runs it. Everything that joins or sends on a
// group runs only inside the private network namespace of ctest's wrapper.

#include "listen/reportformat.h"
#include "listenerprocess.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "processmemory.h"
#include "rawgroupreceiver.h"
#include "report/easyudpsocket.h"
#include "report/reportdatagram.h"
#include "report/wordscrambler.h"
#include "wireformat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include <QElapsedTimer>

#include <csignal>
#include <unistd.h>

namespace {

// The program ID every one-class test starts its listener with; the listener names kClass4BGroup
// on its error output as the group it joins for it.
const QString kProgramId = QStringLiteral("CLASS4B");
// A report in the exact form the text output must echo back after the time and address. Note the
// two spaces between the date and the time.
const QString kReport = QStringLiteral("Ann,Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                       "12 Dec 2026  21:41:00");

// Sends as Tillwise does: bound to the report port, one message per report.
class Sender
{
public:
    // Binds to 5563, the same port the listener must take, as
    // aListenerThatCannotTakeThePortSaysWhy shows.
    Sender() { m_socket.Bind(5563); }
    // The group is passed through as given; callers pass program IDs such as CLASS4B, not
    // addresses.
    void send(const QString &group, int command, const QByteArray &payload)
    {
        m_socket.SendMessageToGroup(group, command, payload);
    }
    // Scrambles the plain report with mEncodeWordReverse and sends it as command 510, the only
    // command the listener prints (511 is ignored in
    // messagesThatAreNotReportsOfThisProgramIdAreNotPrinted). The group defaults to kProgramId, so
    // a bare call reaches the listener under test.
    void sendReport(const QString &plain, const QString &group = kProgramId)
    {
        send(group, 510, mEncodeWordReverse(plain).toUtf8());
    }

private:
    // One socket for the Sender's lifetime, so every message leaves from the same bound port.
    EasyUDPSocket m_socket;
};


// A valid report for any name, scored 9 out of 10. For example, reportOf("Zed") gives
// "Zed,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00".
QString reportOf(const QString &name, const QString &practice = QStringLiteral("adding coins"))
{
    return name + QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing ") + practice
           + QStringLiteral("., 12 Dec 2026  21:41:00");
}

// Addresses for LoopbackPeer, which sends to an address, not a program ID. The CLASS4B value is
// the one the listener announces at its start, and the CLASS5C value is the one that listener
// announces.
const QString kClass4BGroup = QStringLiteral("226.19.88.76");
const QString kClass5CGroup = QStringLiteral("226.19.120.140");

// One CSV line read the way a spreadsheet reads it: fields separated by
// commas, a field in double quotes may hold commas, a doubled quote inside
// stands for one quote.
QStringList csvFields(const QString &line, QList<bool> *quoted = nullptr)
{
    QStringList fields;
    QString field;
    // inQuotes holds from an opening quote to its closing quote. wasQuoted remembers, until the
    // next comma, that the current field began with one.
    bool inQuotes = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (inQuotes) {
            // Inside quotes a doubled quote adds one quote and skips the second, so "Lee ""Ace"""
            // reads as Lee "Ace".
            if (ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = wasQuoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields.append(field);
            if (quoted)
                quoted->append(wasQuoted);
            field.clear();
            wasQuoted = false;
        } else {
            field += ch;
        }
    }
    // The field after the last comma is added here. A line with n commas gives n+1 fields, and an
    // empty line gives one empty field.
    fields.append(field);
    if (quoted)
        quoted->append(wasQuoted);
    return fields;
}

// Captures the receive time, the sender's address and the report. Each is separated by two spaces.
// The last group takes the rest of the line, so the report's own commas and spaces survive. A line
// that does not match captures empty strings, which then fail the comparisons that follow.
const QRegularExpression kTextLine(
    QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)  (\\d+\\.\\d+\\.\\d+\\.\\d+)  (.*)$"));

} // namespace

// Each test starts its own tillwise-listen process and feeds it through Sender or LoopbackPeer.
// Most tests end it with --count or --timeout, so waitForExit returns.
class ListenTest : public QObject
{
    Q_OBJECT

private slots:
    void eachReportIsPrintedUnscrambledOnOneLineWithSenderAndTime()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // --count 2 makes the listener exit by itself after the second report, with exit code 0.
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("2"), kProgramId});
        // Reports go out only after the listener says it is listening. If it never does, its error
        // output explains why.
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        // The listener writes the group it joined to its error output.
        QVERIFY(listener.errorOutput().contains(QStringLiteral("226.19.88.76")));
        // Taken one second early. The printed time has whole seconds, so the check at the end also
        // drops the milliseconds. For example, a current time of 10:00:05.730 gives 10:00:04.730,
        // then 10:00:04.000.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        Sender sender;
        sender.sendReport(kReport);
        sender.sendReport(QStringLiteral("NoName,Tillwise 2.2,You scored 10 out of 10 while practicing counting "
                                         "coins., 12 Dec 2026  21:45:00"));
        QVERIFY(listener.waitForExit());
        // One second late, for the same rounding slack at the other end.
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), 0);

        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 2);
        const QRegularExpressionMatch first = kTextLine.match(lines[0]);
        QVERIFY2(first.hasMatch(), qPrintable(lines[0]));
        // Sender and listener share the host inside the private network, so the source is
        // loopback.
        QCOMPARE(first.captured(2), QStringLiteral("127.0.0.1"));
        // The printed text equals the plain report, so the listener undid the scrambling.
        QCOMPARE(first.captured(3), kReport);
        const QDateTime received = QDateTime::fromString(first.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(received >= before.addMSecs(-before.time().msec()) && received <= after,
                 qPrintable(first.captured(1)));
        QVERIFY(kTextLine.match(lines[1]).captured(3).startsWith(QStringLiteral("NoName,")));
    }

    void messagesThatAreNotReportsOfThisProgramIdAreNotPrinted()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        // Right group, wrong command: not a report.
        sender.send(kProgramId, 511, mEncodeWordReverse(QStringLiteral("another command")).toUtf8());
        // A real report, but for another program ID's group: this listener does not join that
        // group.
        sender.sendReport(QStringLiteral("a report for another class"), QStringLiteral("CLASS5C"));
        // Only this one counts toward --count 1. If either earlier message were printed, the
        // listener would exit on it and the single line would not be kReport.
        sender.sendReport(kReport);
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitCode(), 0);
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(kTextLine.match(lines[0]).captured(3), kReport);
    }

    // A spreadsheet must get the report's pieces in columns of their own and
    // must never take a pupil's name for a formula.
    void csvOutputHasOneColumnPerPieceAndNoFormulas_data()
    {
        // nameCell is the name field a spreadsheet should see after CSV unquoting.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameCell");
        QTest::addRow("commas and quotes in the name") << "Lee, \"Ace\"" << "Lee, \"Ace\"";
        // A leading =, +, - or @ gets an apostrophe in front; the same signs inside a name are
        // left alone.
        QTest::addRow("an equals sign starts a formula") << "=HYPERLINK(\"http://x\";\"y\")"
                                                         << "'=HYPERLINK(\"http://x\";\"y\")";
        QTest::addRow("a plus sign starts a formula") << "+1+2" << "'+1+2";
        QTest::addRow("a minus sign starts a formula") << "-1+2" << "'-1+2";
        QTest::addRow("an at sign starts a formula") << "@SUM(1)" << "'@SUM(1)";
        QTest::addRow("a sign inside the name is text") << "Ann=1" << "Ann=1";
    }

    void csvOutputHasOneColumnPerPieceAndNoFormulas()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QString, name);
        QFETCH(QString, nameCell);
        // With --csv the first line is the header, so one report gives two lines.
        ListenerProcess listener({QStringLiteral("--csv"), QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        // The drill's wording itself holds commas, so splitting the report on commas alone would
        // cut it apart.
        sender.sendReport(name + QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing greater, "
                                                "less than, or equal to., 12 Dec 2026  21:41:00"));
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitCode(), 0);
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("received,computer,name,program version,score,out of,drill,date,time"));
        QList<bool> quoted;
        // Read with the spreadsheet-style reader above, which also reports which fields were
        // quoted.
        const QStringList fields = csvFields(lines[1], &quoted);
        QCOMPARE(fields.size(), 9);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(fields[0]).hasMatch(),
                 qPrintable(fields[0]));
        QCOMPARE(fields[1], QStringLiteral("127.0.0.1"));
        QCOMPARE(fields[2], nameCell);
        // The name must be quoted, or its commas would spill into further columns.
        QVERIFY(quoted[2]);
        QCOMPARE(fields[3], QStringLiteral("2.2"));
        QCOMPARE(fields[4], QStringLiteral("9"));
        QCOMPARE(fields[5], QStringLiteral("10"));
        // The practice wording is replaced by a drill name.
        QCOMPARE(fields[6], QStringLiteral("Greater/Less/Equal"));
        // The date stamp is split at its two spaces into date and time columns.
        QCOMPARE(fields[7], QStringLiteral("12 Dec 2026"));
        QCOMPARE(fields[8], QStringLiteral("21:41:00"));
    }

    void onlyReportsSentToThisProgramIdsGroupArePrinted_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addRow("a report to another class's group, joined by its own listener") << kClass5CGroup;
        QTest::addRow("a report sent straight to this computer") << QStringLiteral("127.0.0.1");
    }

    void onlyReportsSentToThisProgramIdsGroupArePrinted()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QString, destination);
        // No --count: each listener exits after two seconds, whatever it received.
        const QStringList listening = {QStringLiteral("--timeout"), QStringLiteral("2")};
        ListenerProcess class4b(listening + QStringList{kProgramId});
        ListenerProcess class5c(listening + QStringList{QStringLiteral("CLASS5C")});
        QVERIFY2(class4b.waitUntilListening(), qPrintable(class4b.errorOutput()));
        QVERIFY2(class5c.waitUntilListening(), qPrintable(class5c.errorOutput()));
        QVERIFY(class5c.errorOutput().contains(kClass5CGroup));
        LoopbackPeer peer;
        QVERIFY(peer.isReady());
        const QString foreign = reportOf(QStringLiteral("Zed"));
        const QString own = reportOf(QStringLiteral("Ann"));
        // The foreign report goes first. A listener that wrongly printed it would show it ahead of
        // its own report.
        QVERIFY(peer.send(destination, reportDatagram(foreign)));
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(own)));
        QVERIFY(class4b.waitForExit());
        QVERIFY(class5c.waitForExit());

        QStringList printed;
        for (const QString &line : class4b.outputLines())
            printed.append(kTextLine.match(line).captured(3));
        // CLASS4B prints only the report sent to its own group.
        QCOMPARE(printed, QStringList{own});
        printed.clear();
        for (const QString &line : class5c.outputLines())
            printed.append(kTextLine.match(line).captured(3));
        QCOMPARE(printed, destination == kClass5CGroup ? QStringList{foreign} : QStringList{});
    }

    // Tillwise sends every report whole, in one datagram. A listener that
    // glued one address's datagrams together lost all later reports of that
    // address behind a single stray one.
    void aStrayDatagramDoesNotHideTheSendersLaterReports_data()
    {
        // Going by the row names, datagramOf's third argument is the length the header claims, and
        // its second the command.
        QTest::addColumn<QByteArray>("stray");
        QTest::addRow("three bytes") << QByteArray("abc");
        QTest::addRow("a header claiming 2,000 bytes followed by 100")
            << datagramOf(QByteArray(100, 'x'), 510, 2000);
        QTest::addRow("a header claiming fewer bytes than follow") << datagramOf(QByteArray(200, 'x'), 510, 50);
        QTest::addRow("a header claiming 4 bytes") << datagramOf(QByteArray(20, 'x'), 510, 4);
        QTest::addRow("a header alone claiming 65,000 bytes") << datagramOf({}, 510, 65000);
    }

    void aStrayDatagramDoesNotHideTheSendersLaterReports()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QByteArray, stray);
        // --timeout 5 bounds the wait if a report is lost. The listener then exits with the count
        // unmet, and the comparison fails.
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--timeout"),
                                  QStringLiteral("5"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        // One fixed source address, so the stray datagram and both reports come from the same
        // sender.
        LoopbackPeer pupil(QStringLiteral("127.0.0.9"));
        QVERIFY(pupil.isReady());
        // Two different reports from the same pupil, so both the content and the order of what is
        // printed are checked.
        const QStringList reports = {reportOf(QStringLiteral("Ann")), reportOf(QStringLiteral("Ann"), QStringLiteral("adding coins less than a dollar"))};
        QVERIFY(pupil.send(kClass4BGroup, stray));
        for (const QString &report : reports)
            QVERIFY(pupil.send(kClass4BGroup, reportDatagram(report)));
        QVERIFY(listener.waitForExit());
        QStringList printed;
        for (const QString &line : listener.outputLines())
            printed.append(kTextLine.match(line).captured(3));
        QCOMPARE(printed, reports);
        QCOMPARE(listener.exitCode(), 0);
    }

    // Each of 2,000 computers leaves one message that never ends; a listener
    // that kept them grew by about 64 KB per sender. The bound here is a
    // quarter of that growth, far above what a listener without per-sender
    // state needs.
    void manySendersLeavingUnfinishedMessagesDoNotGrowTheListener()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // A plain QProcess, so the test has the process ID for residentKb and can kill the process
        // at the end.
        QProcess listener;
        listener.start(QStringLiteral(TILLWISE_LISTEN_PATH), {kProgramId});
        QByteArray said;
        // Error output is gathered piece by piece, for up to 10 seconds, until "Listening" appears
        // or the process has ended.
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += listener.readAllStandardError();
                return said.contains("Listening") || listener.state() == QProcess::NotRunning;
            },
            10000));
        QVERIFY2(said.contains("Listening"), said.constData());
        LoopbackPeer first(QStringLiteral("127.0.0.2"));
        // A first report shows the listener is reading before memory is measured.
        QVERIFY(first.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTRY_VERIFY(listener.canReadLine());
        // Empties the output, so the later canReadLine checks see only the report sent after the
        // flood.
        listener.readAll();
        // Resident memory in kB, the baseline for the growth check.
        const qint64 before = residentKb(listener.processId());
        QVERIFY(before > 0);

        // The header claims 65,000 bytes but only 60,000 follow. A listener joining datagrams per
        // sender would wait for the remaining 5,000.
        const QByteArray unfinished = datagramOf(QByteArray(60000, 'x'), 510, 65000);
        constexpr int kSenders = 2000;
        for (int i = 0; i < kSenders; ++i) {
            LoopbackPeer sender(QStringLiteral("127.1.%1.%2").arg(i / 200).arg(i % 200 + 1));
            QVERIFY(sender.isReady());
            QVERIFY(sender.send(kClass4BGroup, unfinished));
            // The listener's receive queue holds only a few such datagrams;
            // the pause lets it read each one instead of the system
            // dropping it.
            ::usleep(1000);
        }
        // A report once the listener has caught up: while its receive queue
        // is full of the flood's big datagrams, the system drops what comes,
        // so it is sent again until it shows.
        LoopbackPeer last(QStringLiteral("127.0.0.3"));
        QElapsedTimer waited;
        waited.start();
        // The report is sent again every 300 ms, for at most 60 seconds, until a line appears.
        while (!listener.canReadLine() && waited.elapsed() < 60000) {
            QVERIFY(last.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Lee")))));
            QTest::qWait(300);
        }
        QVERIFY(listener.canReadLine());
        // Measured before the kill, while the listener still holds whatever it kept.
        const qint64 after = residentKb(listener.processId());
        listener.kill();
        listener.waitForFinished(5000);
        // The bound is 2,000 × 64 / 4 = 32,000 kB of growth.
        QVERIFY2(after - before < kSenders * 64 / 4, qPrintable(QStringLiteral("grew from %1 kB to %2 kB").arg(before).arg(after)));
    }

    // A report that Tillwise cannot have sent is not a report: a name longer
    // than the results window takes, a score above the round, bytes that are
    // not UTF-8. Only the real report after them is printed.
    void whatTillwiseCannotSendIsNotPrinted_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addRow("a name of 41 characters") << reportDatagram(reportOf(QString(41, QLatin1Char('a'))));
        QTest::addRow("a name of 5,000 characters") << reportDatagram(reportOf(QString(5000, QLatin1Char('a'))));
        QTest::addRow("a score above the round") << reportDatagram(QStringLiteral(
            "Ann,Tillwise 2.2,You scored 11 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00"));
        QTest::addRow("another product") << reportDatagram(QStringLiteral(
            "Ann,Tallywise 2.2,You scored 9 out of 10 while practicing adding coins., 12 Dec 2026  21:41:00"));
        QTest::addRow("no date stamp") << reportDatagram(QStringLiteral(
            "Ann,Tillwise 2.2,You scored 9 out of 10 while practicing adding coins."));
        QTest::addRow("bytes that are not UTF-8")
            << datagramOf(mEncodeWordReverse(reportOf(QStringLiteral("Ann"))).toUtf8().replace("Vzz", "V\xff\xfe"));
        QTest::addRow("free text") << datagramOf("Ann\n\x1b[2J\r\x07,\xff");
    }

    void whatTillwiseCannotSendIsNotPrinted()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QByteArray, datagram);
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        LoopbackPeer peer;
        // The bad datagram goes first. With --count 1, printing it would end the listener before
        // the real report.
        QVERIFY(peer.send(kClass4BGroup, datagram));
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(kReport)));
        QVERIFY(listener.waitForExit());
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(kTextLine.match(lines[0]).captured(3), kReport);
    }

    // Control characters and the invisible format characters of Unicode
    // (U+202E turns the rest of a line around on screen) are shown as "?",
    // one mark per character.
    void invisibleAndControlCharactersInANameAreShownAsMarks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addRow("right-to-left override") << QStringLiteral("Ann\u202Eeel") << QStringLiteral("Ann?eel");
        QTest::addRow("isolates and marks") << QStringLiteral("\u2067A\u2069\u200Fn\u061Cn")
                                            << QStringLiteral("?A??n?n");
        QTest::addRow("zero width space and joiner") << QStringLiteral("A\u200Bn\u200Dn") << QStringLiteral("A?n?n");
        QTest::addRow("byte order mark") << QStringLiteral("\uFEFFAnn") << QStringLiteral("?Ann");
        QTest::addRow("a tag character beyond the first plane")
            << QString::fromUcs4(U"Ann\U000E0041") << QStringLiteral("Ann?");
        // Newline, escape, carriage return, bell and tab each give one mark; the printable "[2J"
        // after the escape stays as text.
        QTest::addRow("terminal escape, tab and line breaks") << QStringLiteral("Ann\n\x1b[2J\r\x07\tx")
                                                              << QStringLiteral("Ann??[2J???x");
        QTest::addRow("next line and line separator") << QStringLiteral("A\u0085n\u2028n") << QStringLiteral("A?n?n");
        // Letters of other scripts pass through untouched.
        QTest::addRow("letters of other scripts stay") << QStringLiteral("Zoë Łukasz 李") << QStringLiteral("Zoë Łukasz 李");
    }

    void invisibleAndControlCharactersInANameAreShownAsMarks()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        sender.sendReport(reportOf(name));
        QVERIFY(listener.waitForExit());
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(kTextLine.match(lines[0]).captured(3), reportOf(shown));
    }

    void interruptingOrTerminatingEndsTheListenerCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addRow("Ctrl+C") << SIGINT;
        QTest::addRow("terminate") << SIGTERM;
    }

    void interruptingOrTerminatingEndsTheListenerCleanly()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(int, signalNumber);
        // No count and no timeout: only the signal ends this listener.
        ListenerProcess listener({kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        sender.sendReport(kReport);
        // Waits until the report is printed, so the signal arrives while the listener is running.
        QTRY_COMPARE(listener.outputLines().size(), 1);
        listener.sendSignal(signalNumber);
        QVERIFY(listener.waitForExit());
        // A normal exit with code 0 means the listener handled the signal rather than being killed
        // by it.
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), 0);
    }

    void theTimeoutEndsTheListener_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // The timeout alone ends the listener with 0. With --count 1 unmet when time runs out, the
        // exit code is 1.
        QTest::addRow("listening for a while") << QStringList{QStringLiteral("--timeout"), QStringLiteral("0.5")} << 0;
        QTest::addRow("fewer reports than counted")
            << QStringList{QStringLiteral("--timeout"), QStringLiteral("0.5"), QStringLiteral("--count"),
                           QStringLiteral("1")}
            << 1;
    }

    void theTimeoutEndsTheListener()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        ListenerProcess listener(arguments + QStringList{kProgramId});
        // Nothing is sent, so the listener ends only through its timeout and prints no line.
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), exitCode);
        QVERIFY(listener.outputLines().isEmpty());
    }

    void aListenerThatCannotTakeThePortSaysWhy()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // Takes the listening port on the CLASS4B group first, so the listener's own attempt to
        // take it fails.
        RawGroupReceiver blocker(QStringLiteral("226.19.88.76"), 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        ListenerProcess listener({kProgramId});
        QVERIFY(listener.waitForExit());
        // Exit code 1 for a runtime failure, unlike 2 for wrong arguments.
        QCOMPARE(listener.exitCode(), 1);
        QVERIFY2(listener.errorOutput().contains(QStringLiteral("cannot listen on port 5563")),
                 qPrintable(listener.errorOutput()));
    }

    void wrongArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addRow("no program ID") << QStringList{} << "exactly one program ID";
        QTest::addRow("two program IDs") << QStringList{kProgramId, kProgramId} << "exactly one program ID";
        // Four characters are refused; the message names at least 5.
        QTest::addRow("a program ID of four characters") << QStringList{QStringLiteral("ABCD")} << "at least 5";
        QTest::addRow("count 0") << QStringList{QStringLiteral("--count"), QStringLiteral("0"), kProgramId} << "--count";
        QTest::addRow("count not a number") << QStringList{QStringLiteral("--count"), QStringLiteral("x"), kProgramId}
                                            << "--count";
        QTest::addRow("negative timeout") << QStringList{QStringLiteral("--timeout"), QStringLiteral("-1"), kProgramId}
                                          << "--timeout";
        QTest::addRow("unknown option") << QStringList{QStringLiteral("--loud"), kProgramId} << "loud";
    }

    void wrongArgumentsAreRefused()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        ListenerProcess listener(arguments);
        QVERIFY(listener.waitForExit());
        // Every wrong-argument case must end with exit code 2.
        QCOMPARE(listener.exitCode(), 2);
        QVERIFY2(listener.errorOutput().contains(message), qPrintable(listener.errorOutput()));
        // The arguments are refused before the listener starts listening.
        QVERIFY(!listener.errorOutput().contains(QStringLiteral("Listening")));
    }

    // The printed forms on their own, without a network.
    void reportsArePrintedAsPlainSingleLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("csv");
        // The fixed receive time from the test, written as the output prints it.
        const QString time = QStringLiteral("2026-12-12 21:41:00");
        const QString rest = QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., "
                                            "12 Dec 2026  21:41:00");
        // In CSV every field is quoted. The drill "adding coins" appears as "Add Money (more than
        // a dollar)".
        const QString cells = QStringLiteral("\"2.2\",\"9\",\"10\",\"Add Money (more than a dollar)\",\"12 Dec 2026\",\"21:41:00\"");
        QTest::addRow("a report") << "Ann" << time + QStringLiteral("  10.0.0.7  Ann") + rest
                                  << "\"" + time + QStringLiteral("\",\"10.0.0.7\",\"Ann\",") + cells;
        QTest::addRow("quotes are doubled in CSV")
            << "Lee \"Ace\"" << time + QStringLiteral("  10.0.0.7  Lee \"Ace\"") + rest
            << "\"" + time + QStringLiteral("\",\"10.0.0.7\",\"Lee \"\"Ace\"\"\",") + cells;
        // The literal is split after \x7f so that "d" is not read as a further hex digit of that
        // escape.
        QTest::addRow("control characters and line separators become ?")
            << QStringLiteral("a\tb\nc\x7f" "d\u0085e\u2028f") << time + QStringLiteral("  10.0.0.7  a?b?c?d?e?f") + rest
            << "\"" + time + QStringLiteral("\",\"10.0.0.7\",\"a?b?c?d?e?f\",") + cells;
        // Only the CSV form adds the apostrophe; the text form prints the name as it came.
        QTest::addRow("a formula in CSV starts with a quote")
            << "=1+1" << time + QStringLiteral("  10.0.0.7  =1+1") + rest
            << "\"" + time + QStringLiteral("\",\"10.0.0.7\",\"'=1+1\",") + cells;
    }

    void reportsArePrintedAsPlainSingleLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, csv);
        // A fixed receive time keeps both expected lines exact.
        const QDateTime received(QDate(2026, 12, 12), QTime(21, 41));
        // Reads the datagram without any network. verdict.report is checked before it is
        // dereferenced.
        const DatagramVerdict verdict = ReportDatagram::read(reportDatagram(reportOf(name)));
        QVERIFY(verdict.report);
        QCOMPARE(ReportFormat::textLine(received, QStringLiteral("10.0.0.7"), *verdict.report), text);
        QCOMPARE(ReportFormat::csvLine(received, QStringLiteral("10.0.0.7"), *verdict.report), csv);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(ListenTest)
#include "tst_listen.moc"
