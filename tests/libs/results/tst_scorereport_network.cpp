// The report step on real sockets, inside the private network namespace that
// ctest's wrapper makes: loopback is the only interface there. Every test
// asks its session for the real network, which records reports otherwise.

#include "listenerprocess.h"
#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "report/wordscrambler.h"
#include "reportcatcher.h"
#include "results/sendscorereport.h"
#include "session/sessionstate.h"
#include "socketcounter.h"
#include "testsession.h"
#include "tillwise/app.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

namespace {

// Worked out by hand from the group-name hash: class4b -> 226.19.88.76.
const QString kProgramId = QStringLiteral("CLASS4B");
const QString kGroupAddress = QStringLiteral("226.19.88.76");
// kPort is also the expected source port, because the report's socket binds to the same port it
// sends to.
constexpr quint16 kPort = 5563;

// Only the name varies between rounds. The expected plain texts put a comma after the name, a
// space between the second and third texts, and a comma and a space before the last one.
RoundTexts roundWith(const QString &name)
{
    return {name, QStringLiteral("You scored 8 out of 10"), QStringLiteral("while practicing adding coins."),
            QStringLiteral("12 Dec 2026  21:41:00")};
}

// A failing QVERIFY here records the failure but returns only from this helper, so the calling
// test carries on.
void writeKeyFile(const TestSession &session, const QByteArray &content)
{
    QFile file(session.keyFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class ScoreReportNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TILLWISE_REQUIRE_PRIVATE_NETWORK(); }

    void theReportGoesOutOnceToTheProgramsGroup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        const QString rest = QStringLiteral("Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                            "12 Dec 2026  21:41:00");
        QTest::addRow("a name") << "Ann" << QStringLiteral("Ann,") + rest;
        QTest::addRow("no name") << "" << QStringLiteral("NoName,") + rest;
        // The comma in the name goes out unescaped, and the non-ASCII letter must survive both
        // scrambling and UTF-8.
        QTest::addRow("a comma and letters beyond ASCII") << QStringLiteral("Zo\u00eb, R.")
                                                          << QStringLiteral("Zo\u00eb, R.,") + rest;
    }

    void theReportGoesOutOnceToTheProgramsGroup()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        TestSession session;
        QVERIFY(session.useRealNetwork());
        writeKeyFile(session, "Room 12\nCLASS4B\n");
        // Creates an app and runs its key-file check directly, without the windows and start-up
        // that TestSession::start brings.
        app application;
        application.mCheckForTallyport();
        QVERIFY(mGlobals.bTallyportActive);

        RawGroupReceiver receiver(kGroupAddress, kPort);
        QVERIFY2(receiver.isReady(), qPrintable(receiver.errorText()));
        ListenerProcess listener({QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--timeout"),
                                  QStringLiteral("20"), kProgramId});
        QVERIFY2(listener.waitUntilListening(), qPrintable(listener.errorOutput()));

        // The count covers UDP sockets opened anywhere in the process, so the difference singles
        // out the report's one socket.
        const int socketsBefore = udpSocketsOpened();
        mSendScoreReport(roundWith(name));
        QCOMPARE(udpSocketsOpened() - socketsBefore, 1);

        // Exactly one datagram, from the group port to the group address.
        const QList<RawGroupReceiver::Datagram> datagrams = receiver.drain(500);
        QCOMPARE(datagrams.size(), 1);
        const RawGroupReceiver::Datagram &datagram = datagrams.first();
        QCOMPARE(datagram.destinationAddress, kGroupAddress);
        // The datagram leaves from the group port itself, and from loopback, the only interface in
        // the namespace.
        QCOMPARE(datagram.sourcePort, kPort);
        QCOMPARE(datagram.sourceAddress, QStringLiteral("127.0.0.1"));

        // The 8-byte big-endian header, then the scrambled report in UTF-8.
        const QByteArray &bytes = datagram.bytes;
        // Makes sure some payload follows the 8-byte header, so the comparisons below test real
        // text.
        QVERIFY(bytes.size() > 8);
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData()), qint32(bytes.size()));
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData() + 4), qint32(510));
        const QByteArray payload = bytes.mid(8);
        QCOMPARE(payload, mEncodeWordReverse(plain).toUtf8());
        // Shows that scrambling changed the text; a scrambler that returned its input would
        // otherwise pass the line above.
        QVERIFY(payload != plain.toUtf8());
        // Checks that unscrambling gives back the plain report exactly.
        QCOMPARE(mDecodeWordReverse(QString::fromUtf8(payload)), plain);

        // The listener a teacher runs shows the same report, unscrambled.
        QVERIFY(listener.waitForExit());
        // The listener must exit with code 0 after its one report, inside the 20-second limit on
        // its command line.
        QCOMPARE(listener.exitCode(), 0);
        const QStringList lines = listener.outputLines();
        QCOMPARE(lines.size(), 1);
        // Each listener line holds a local time stamp, two spaces, the sender address, two spaces,
        // then the report, which is captured whole.
        const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  127\\.0\\.0\\.1  (.*)$"));
        const QRegularExpressionMatch match = line.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        QCOMPARE(match.captured(1), plain);
    }

    // In the other rows the program ID sits on the key file's second line. The one-line file has
    // no such line, and ABCD has only four characters.
    void withTheReportOffNothingIsSentAndNoSocketOpened_data()
    {
        QTest::addColumn<QByteArray>("keyFile"); // empty: no key file
        QTest::addRow("no key file") << QByteArray();
        QTest::addRow("a program ID of four characters") << QByteArray("Room 12\nABCD\n");
        QTest::addRow("a key file of one line") << QByteArray("CLASS4B\n");
    }

    void withTheReportOffNothingIsSentAndNoSocketOpened()
    {
        QFETCH(QByteArray, keyFile);
        TestSession session;
        QVERIFY(session.useRealNetwork());
        // A row with empty contents writes no file at all, rather than an empty one.
        if (!keyFile.isEmpty())
            writeKeyFile(session, keyFile);
        app application;
        application.mCheckForTallyport();
        QVERIFY(!mGlobals.bTallyportActive);

        // Members of both groups a report could go to (abcd -> 228.193.214.132);
        // the first hears every datagram to the port.
        RawGroupReceiver receiver(QStringLiteral("228.193.214.132"), kPort, RawGroupReceiver::BindTo::Any);
        QVERIFY2(receiver.isReady(), qPrintable(receiver.errorText()));
        // A second member on the class group catches any report sent there even though the flag is
        // off.
        RawGroupReceiver classGroup(kGroupAddress, kPort);
        QVERIFY2(classGroup.isReady(), qPrintable(classGroup.errorText()));

        const int socketsBefore = udpSocketsOpened();
        mSendScoreReport(roundWith(QStringLiteral("Ann")));
        // No socket opens at all: with the flag off, the report step stops before opening one.
        QCOMPARE(udpSocketsOpened() - socketsBefore, 0);
        QVERIFY(receiver.drain(500).isEmpty());
        QVERIFY(classGroup.drain(100).isEmpty());
    }

    void aReportThatCannotBindIsLostWithoutAWord()
    {
        TestSession session;
        QVERIFY(session.useRealNetwork());
        // The flag and program ID are set directly instead of through a key file, so the report is
        // on without any start-up.
        mGlobals.bTallyportActive = true;
        mGlobals.sTallyportProgID = kProgramId;
        // Holds the port for itself, and hears whatever reaches it.
        RawGroupReceiver blocker(kGroupAddress, kPort, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));

        // With the port held by the blocker, the report cannot bind; it must then send nothing and
        // show no message box.
        mSendScoreReport(roundWith(QStringLiteral("Ann")));
        // The blocker has joined the group on the port, so a report sent from some other port
        // would reach it too.
        QVERIFY(blocker.drain(500).isEmpty());
        QVERIFY(session.fakes.messageBox->shown.isEmpty());
    }

    void twoReportsInARowEachGoOutOnce()
    {
        TestSession session;
        QVERIFY(session.useRealNetwork());
        mGlobals.bTallyportActive = true;
        mGlobals.sTallyportProgID = kProgramId;
        // ReportCatcher works out the group from the program ID; its address must match the one
        // worked out by hand.
        ReportCatcher collector(kProgramId);
        QVERIFY2(collector.isReady(), qPrintable(collector.errorText()));
        QCOMPARE(collector.groupAddress(), kGroupAddress);
        mSendScoreReport(roundWith(QStringLiteral("Ann")));
        // The two reports go out back to back, and the second, with a null name, becomes NoName.
        // The comparison expects them in the order they were sent.
        mSendScoreReport(roundWith(QString()));
        const QString rest = QStringLiteral("Tillwise 2.2,You scored 8 out of 10 while practicing adding coins., "
                                            "12 Dec 2026  21:41:00");
        QCOMPARE(collector.reports(), (QStringList{QStringLiteral("Ann,") + rest, QStringLiteral("NoName,") + rest}));
    }
};

QTEST_MAIN(ScoreReportNetworkTest)
#include "tst_scorereport_network.moc"
