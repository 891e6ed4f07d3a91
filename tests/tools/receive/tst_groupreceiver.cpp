// The receiving socket on real sockets, inside the private network namespace
// that ctest's wrapper makes: loopback is the only interface there.

#include "groupreceiver.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "wireformat.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(Refusal)

namespace {

// The groups Tillwise sends these program IDs' reports to, worked out by hand
// from its name hash.
const QString kClass4BGroup = QStringLiteral("226.19.88.76");
const QString kClass5CGroup = QStringLiteral("226.19.120.140");

QString reportOf(const QString &name)
{
    return name + QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing adding coins., "
                                 "12 Dec 2026  21:41:00");
}

struct Heard
{
    QStringList names;
    QStringList computers;
};

void listen(GroupReceiver &receiver, Heard &heard)
{
    QObject::connect(&receiver, &GroupReceiver::reportReceived, &receiver,
                     [&heard](const ScoreReport &report, const QString &computer, const QDateTime &) {
                         heard.names.append(report.name);
                         heard.computers.append(computer);
                     });
}

} // namespace

class GroupReceiverTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TILLWISE_REQUIRE_PRIVATE_NETWORK(); }

    void theGroupAddressIsTheOneTillwiseSendsTo()
    {
        QCOMPARE(GroupReceiver::groupAddressOf(QStringLiteral("CLASS4B")), kClass4BGroup);
        QCOMPARE(GroupReceiver(QStringLiteral("class5c")).groupAddress(), kClass5CGroup);
    }

    // Two classes on one computer, beside a program bound to the whole port
    // as Tillwise binds: each receiver hears its own group and nothing else.
    void eachReceiverHearsOnlyItsOwnGroup()
    {
        GroupReceiver class4b(QStringLiteral("CLASS4B"));
        GroupReceiver class5c(QStringLiteral("CLASS5C"));
        QVERIFY2(class4b.start(), qPrintable(class4b.errorText()));
        QVERIFY2(class5c.start(), qPrintable(class5c.errorText()));
        RawGroupReceiver wholePort(kClass4BGroup, 5563, RawGroupReceiver::BindTo::Any);
        QVERIFY2(wholePort.isReady(), qPrintable(wholePort.errorText()));
        Heard heard4b, heard5c;
        listen(class4b, heard4b);
        listen(class5c, heard5c);

        LoopbackPeer peer;
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QVERIFY(peer.send(kClass5CGroup, reportDatagram(reportOf(QStringLiteral("Bo")))));
        QVERIFY(peer.send(QStringLiteral("127.0.0.1"), reportDatagram(reportOf(QStringLiteral("Uni")))));
        QVERIFY(peer.send(QStringLiteral("226.19.152.204"), reportDatagram(reportOf(QStringLiteral("Six")))));
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Cy")))));
        QTRY_COMPARE(heard4b.names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Cy")}));
        QTRY_COMPARE(heard5c.names, QStringList{QStringLiteral("Bo")});
        QTest::qWait(300);
        QCOMPARE(heard4b.names.size(), 2);
        QCOMPARE(heard5c.names.size(), 1);
        QCOMPARE(heard4b.computers, (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")}));
    }

    void aTakenPortIsReportedWithTheReason()
    {
        RawGroupReceiver blocker(kClass4BGroup, 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY(!receiver.start());
        QVERIFY(!receiver.isListening());
        QVERIFY2(receiver.errorText().startsWith(QStringLiteral("cannot listen on port 5563: ")),
                 qPrintable(receiver.errorText()));
    }

    // What is refused is counted and said, and never keeps the sender's next
    // report from arriving.
    void refusedDatagramsAreSaidAndLeaveTheNextReportWhole_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<Refusal>("refusal");
        QTest::addRow("three bytes") << QByteArray("abc") << Refusal::ShorterThanHeader;
        QTest::addRow("a header claiming 2,000 bytes followed by 100")
            << datagramOf(QByteArray(100, 'x'), 510, 2000) << Refusal::LengthDisagrees;
        // Read no further than the largest report: the cut datagram no longer
        // matches its header.
        QTest::addRow("a whole datagram of 60,000 bytes") << datagramOf(QByteArray(60000, 'x'))
                                                          << Refusal::LengthDisagrees;
        QTest::addRow("another command") << datagramOf("x", 1) << Refusal::NotAScoreReport;
    }

    void refusedDatagramsAreSaidAndLeaveTheNextReportWhole()
    {
        QFETCH(QByteArray, stray);
        QFETCH(Refusal, refusal);
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        Heard heard;
        listen(receiver, heard);
        QSignalSpy refused(&receiver, &GroupReceiver::datagramRefused);
        LoopbackPeer pupil(QStringLiteral("127.0.0.9"));
        QVERIFY(pupil.send(kClass4BGroup, stray));
        QVERIFY(pupil.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Ann")});
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].value<Refusal>(), refusal);
        QCOMPARE(refused[0][1].toString(), QStringLiteral("127.0.0.9"));
        QCOMPARE(receiver.refusedCount(), 1);
    }

    // More datagrams than one turn of the event loop reads are queued at
    // once; once they are read, the receiver must still hear the next one.
    // (Reading the rest from a timer of its own once let a stale
    // notification leave Qt's socket notifier off for good.)
    void aBurstBiggerThanOneTurnLeavesTheReceiverHearing()
    {
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        Heard heard;
        listen(receiver, heard);
        for (int round = 0; round < 5; ++round) {
            LoopbackPeer flood(QStringLiteral("127.0.0.%1").arg(20 + round));
            for (int i = 0; i < 600; ++i)
                QVERIFY(flood.send(kClass4BGroup, QByteArray("abc")));
            QTRY_VERIFY(receiver.refusedCount() >= 256 * (round + 1));
            QTest::qWait(100);
            const QString name = QStringLiteral("Ann%1").arg(round);
            QVERIFY(flood.send(kClass4BGroup, reportDatagram(reportOf(name))));
            QTRY_VERIFY2(heard.names.contains(name), qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    // A flood of random datagrams from 5,000 addresses yields no report; the
    // one real report after it arrives.
    void aFloodFromManyAddressesYieldsNoReport()
    {
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        Heard heard;
        listen(receiver, heard);
        QRandomGenerator random(20261213);
        for (int i = 0; i < 5000; ++i) {
            LoopbackPeer sender(QStringLiteral("127.2.%1.%2").arg(i / 250).arg(i % 250 + 1));
            QVERIFY(sender.isReady());
            QByteArray bytes(random.bounded(0, 1200), Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            // Every other one keeps a plausible header, so the check behind
            // it runs too.
            if (i % 2 == 0 && bytes.size() >= 8)
                bytes = datagramOf(bytes.mid(8), 510);
            QVERIFY(sender.send(kClass4BGroup, bytes));
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        LoopbackPeer last(QStringLiteral("127.0.0.3"));
        QVERIFY(last.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Lee")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Lee")});
        QVERIFY(receiver.refusedCount() > 0);
    }
};

QTEST_GUILESS_MAIN(GroupReceiverTest)
#include "tst_groupreceiver.moc"
