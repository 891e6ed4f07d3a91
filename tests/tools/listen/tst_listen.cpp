// tillwise-listen as a teacher runs it. Everything that joins or sends on a
// group runs only inside the private network namespace of ctest's wrapper.

#include "collector/easyudpsocket.h"
#include "collector/wordscrambler.h"
#include "listenerprocess.h"
#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "reportformat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

namespace {

const QString kProgramId = QStringLiteral("CLASS4B");
// The report in plain text. sendReport scrambles it before sending, and the tests expect the
// listener to print exactly this string back, so its commas and the double space before the time
// must survive unchanged.
const QString kReport = QStringLiteral("Ann,Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                       "12 Dec 2026  21:41:00");

// Sends as Tillwise does: bound to the report port, one message per report.
class Sender
{
public:
    // Binds the same port 5563 that the listener refuses to start without, so the datagrams leave
    // from the port a real Tillwise uses.
    Sender() { m_socket.Bind(5563); }
    void send(const QString &group, int command, const QByteArray &payload)
    {
        // `group` is a program ID such as CLASS4B, not an address; `command` picks the message
        // kind, and the listener prints only command 510 sent to its own ID.
        m_socket.SendMessageToGroup(group, command, payload);
    }
    void sendReport(const QString &plain, const QString &group = kProgramId)
    {
        // 510 is the report command. The plain text is scrambled with mEncodeWordReverse and sent
        // as UTF-8, so the listener must unscramble it to print `plain`.
        send(group, 510, mEncodeWordReverse(plain).toUtf8());
    }

private:
    EasyUDPSocket m_socket;
};

// The text form of a printed report: local time to the second, two spaces, the sender's dotted
// IPv4 address, two spaces, then the report; captures 1, 2 and 3 are those three parts.
const QRegularExpression kTextLine(
    QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)  (\\d+\\.\\d+\\.\\d+\\.\\d+)  (.*)$"));

} // namespace

class ListenTest : public QObject
{
    Q_OBJECT

private slots:
    void eachReportIsPrintedUnscrambledOnOneLineWithSenderAndTime()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // With --count 2 the listener exits by itself, with code 0, after printing its second
        // report, so waitForExit needs no signal.
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("2"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        QVERIFY(listener.errorOutput().contains(QStringLiteral("226.19.88.76")));
        // The printed time has no milliseconds, so the lower bound is moved back a second and then
        // stripped of its milliseconds: 21:40:59.700 becomes 21:40:59.000.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        Sender sender;
        sender.sendReport(kReport);
        sender.sendReport(QStringLiteral("NoName,Tillwise 2.2,You scored 10 out of 10 while practicing counting "
                                         "coins., 12 Dec 2026  21:45:00"));
        QVERIFY(listener.waitForExit());
        // One second of slack above, as the listener may print a moment after the last send
        // returns.
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), 0);

        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 2);
        const QRegularExpressionMatch first = kTextLine.match(lines[0]);
        QVERIFY2(first.hasMatch(), qPrintable(lines[0]));
        QCOMPARE(first.captured(2), QStringLiteral("127.0.0.1"));
        QCOMPARE(first.captured(3), kReport);
        const QDateTime received = QDateTime::fromString(first.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(received >= before.addMSecs(-before.time().msec()) && received <= after,
                 qPrintable(first.captured(1)));
        // Only the start of the second line is checked; this shows the reports come out in the
        // order they were sent.
        QVERIFY(kTextLine.match(lines[1]).captured(3).startsWith(QStringLiteral("NoName,")));
    }

    void messagesThatAreNotReportsOfThisProgramIdAreNotPrinted()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        // 511 stands for any command other than a report; it goes to the right program ID and
        // still must not be printed.
        sender.send(kProgramId, 511, mEncodeWordReverse(QStringLiteral("another command")).toUtf8());
        sender.sendReport(QStringLiteral("a report for another class"), QStringLiteral("CLASS5C"));
        // The listener waits for one report, so it can only exit after this third message; one
        // printed line then also shows that neither of the first two counted toward --count.
        sender.sendReport(kReport);
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitCode(), 0);
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(kTextLine.match(lines[0]).captured(3), kReport);
    }

    void csvOutputHasAHeaderAndQuotesTheReport()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        ListenerProcess listener({QStringLiteral("--csv"), QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        sender.sendReport(QStringLiteral("Lee, \"Ace\",Tillwise 2.2,You scored 9 out of 10 while practicing adding "
                                         "coins., 12 Dec 2026  21:41:00"));
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitCode(), 0);
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 2);
        // In CSV mode a header line comes before any report.
        QCOMPARE(lines[0], QStringLiteral("received,sender,report"));
        const QRegularExpression row(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,127\\.0\\.0\\.1,(.*)$"));
        const QRegularExpressionMatch match = row.match(lines[1]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[1]));
        // The report is one quoted field with each inner quote doubled, so its own commas cannot
        // split the row; the time and sender are left unquoted.
        QCOMPARE(match.captured(1), QStringLiteral("\"Lee, \"\"Ace\"\",Tillwise 2.2,You scored 9 out of 10 while "
                                                   "practicing adding coins., 12 Dec 2026  21:41:00\""));
    }

    void aReportCannotBreakTheLineOrSendControlSequences()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        // Raw bytes, not scrambled: a newline, an escape sequence, a carriage return, a bell and a
        // byte that is not UTF-8.
        sender.send(kProgramId, 510, QByteArray("Ann\n\x1b[2J\r\x07,\xff"));
        QVERIFY(listener.waitForExit());
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        // Each control character becomes '?', and the bad byte becomes U+FFFD. The cleaned text
        // goes through mDecodeWordReverse because the listener unscrambles whatever arrives.
        QCOMPARE(kTextLine.match(lines[0]).captured(3), mDecodeWordReverse(QStringLiteral("Ann??[2J??,\ufffd")));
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
        ListenerProcess listener({kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));
        Sender sender;
        sender.sendReport(kReport);
        // Waiting for the printed line makes sure the listener is running its loop before the
        // signal arrives.
        QTRY_COMPARE(listener.outputLines().size(), 1);
        listener.sendSignal(signalNumber);
        QVERIFY(listener.waitForExit());
        // A signal must end the process with a normal exit and code 0, not leave it killed by the
        // signal.
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), 0);
    }

    void theTimeoutEndsTheListener_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // --timeout takes seconds and may be a fraction. Listening until it runs out counts as
        // success when no --count was given.
        QTest::addRow("listening for a while") << QStringList{QStringLiteral("--timeout"), QStringLiteral("0.5")} << 0;
        // With --count, running out of time before that many reports have arrived is exit code 1.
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
        // No sender and no waitUntilListening: only the timeout can end the listener, and it must
        // print nothing.
        ListenerProcess listener(arguments + QStringList{kProgramId});
        QVERIFY(listener.waitForExit());
        QCOMPARE(listener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listener.exitCode(), exitCode);
        QVERIFY(listener.outputLines().isEmpty());
    }

    void aListenerThatCannotTakeThePortSaysWhy()
    {
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        // Takes port 5563 on any address before the listener starts, so the listener cannot bind
        // it.
        RawGroupReceiver blocker(QStringLiteral("226.19.88.76"), 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        ListenerProcess listener({kProgramId});
        QVERIFY(listener.waitForExit());
        // Exit code 1 is used both for a port it cannot take and for too few reports, while bad
        // arguments give 2.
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
        // A program ID shorter than five characters is refused.
        QTest::addRow("a program ID of four characters") << QStringList{QStringLiteral("ABCD")} << "at least 5";
        // --count must be a whole number of at least 1; both 0 and x are refused with a message
        // that names the option.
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
        QCOMPARE(listener.exitCode(), 2);
        QVERIFY2(listener.errorOutput().contains(message), qPrintable(listener.errorOutput()));
        // Refused arguments are caught before the listener joins any group, so it never prints its
        // Listening line.
        QVERIFY(!listener.errorOutput().contains(QStringLiteral("Listening")));
    }

    // The printed forms on their own, without a network.
    void reportsArePrintedAsPlainSingleLines_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("csv");
        // The text that `received` below formats to: 12 December 2026 at 21:41, with seconds shown
        // as 00.
        const QString time = QStringLiteral("2026-12-12 21:41:00");
        QTest::addRow("a report")
            << mEncodeWordReverse(kReport).toUtf8() << time + QStringLiteral("  10.0.0.7  ") + kReport
            << time + QStringLiteral(",10.0.0.7,\"") + kReport + QLatin1Char('"');
        QTest::addRow("quotes are doubled in CSV")
            << mEncodeWordReverse(QStringLiteral("Lee \"Ace\"")).toUtf8()
            << time + QStringLiteral("  10.0.0.7  Lee \"Ace\"") << time + QStringLiteral(",10.0.0.7,\"Lee \"\"Ace\"\"\"");
        // Tab, newline and DEL are ASCII controls; the bytes C2 85 are U+0085 and E2 80 A8 are
        // U+2028, both line breaks outside ASCII. Each becomes '?', then the text is unscrambled
        // like any report.
        QTest::addRow("control characters and line separators become ?")
            << QByteArray("a\tb\nc\x7f" "d\xc2\x85" "e\xe2\x80\xa8" "f")
            << time + QStringLiteral("  10.0.0.7  ") + mDecodeWordReverse(QStringLiteral("a?b?c?d?e?f"))
            << time + QStringLiteral(",10.0.0.7,\"") + mDecodeWordReverse(QStringLiteral("a?b?c?d?e?f"))
                   + QLatin1Char('"');
        // Bytes that are not UTF-8 are never dropped: each of the two becomes one U+FFFD.
        QTest::addRow("bytes that are not UTF-8") << QByteArray("\xff\xfe") << time + QStringLiteral("  10.0.0.7  \ufffd\ufffd")
                                                  << time + QStringLiteral(",10.0.0.7,\"\ufffd\ufffd\"");
        // An empty payload still gives a line: the text form ends after the sender's two spaces,
        // and the CSV form has an empty quoted field.
        QTest::addRow("an empty report") << QByteArray() << time + QStringLiteral("  10.0.0.7  ")
                                         << time + QStringLiteral(",10.0.0.7,\"\"");
    }

    void reportsArePrintedAsPlainSingleLines()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QFETCH(QString, csv);
        const QDateTime received(QDate(2026, 12, 12), QTime(21, 41));
        // plainReport both unscrambles and cleans the payload; textLine and csvLine only arrange
        // the parts and quote the CSV field.
        const QString report = ReportFormat::plainReport(payload);
        QCOMPARE(ReportFormat::textLine(received, QStringLiteral("10.0.0.7"), report), text);
        QCOMPARE(ReportFormat::csvLine(received, QStringLiteral("10.0.0.7"), report), csv);
    }
};

// These tests drive the listener only as a separate process and need no widgets, so a core
// application is enough.
QTEST_GUILESS_MAIN(ListenTest)
#include "tst_listen.moc"
