// The receiving socket on real sockets, inside the private network namespace
// that ctest's wrapper makes: loopback is the only interface there.

#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "report/groupreceiver.h"
#include "report/reportwire.h"
#include "wireformat.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <memory>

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

// What a teacher reads when the computer has no network for multicast.
const QString kNoNetwork = QStringLiteral("this computer has no network that carries multicast yet: connect it to "
                                          "the classroom's network");

// Every wait for the receiver's own retrying gives it several of its turns.
constexpr int kRetryWaitMs = 5 * GroupReceiver::kRetryMs;

void listen(GroupReceiver &receiver, Heard &heard)
{
    QObject::connect(&receiver, &GroupReceiver::reportReceived, &receiver,
                     [&heard](const ScoreReport &report, const QString &computer, const QDateTime &) {
                         heard.names.append(report.name);
                         heard.computers.append(computer);
                     });
}

// The private network's route for multicast, taken away and put back with
// the system's own tool, as a computer whose network is not up yet has none.
// Whatever happens in the test, the route is back afterwards.
class MulticastRoute
{
public:
    MulticastRoute()
        : m_ip(QStandardPaths::findExecutable(QStringLiteral("ip"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                               QStringLiteral("/usr/bin"), QStringLiteral("/bin")}))
    {
    }
    ~MulticastRoute()
    {
        if (m_removed)
            add();
    }
    MulticastRoute(const MulticastRoute &) = delete;
    MulticastRoute &operator=(const MulticastRoute &) = delete;

    bool hasTool() const { return !m_ip.isEmpty(); }
    QString failure() const { return m_failure; }

    bool remove()
    {
        m_removed = run({QStringLiteral("route"), QStringLiteral("del"), QStringLiteral("224.0.0.0/4")});
        return m_removed;
    }
    bool add()
    {
        const bool added = run({QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("224.0.0.0/4"),
                                QStringLiteral("dev"), QStringLiteral("lo"), QStringLiteral("src"),
                                QStringLiteral("127.0.0.1")});
        if (added)
            m_removed = false;
        return added;
    }

private:
    bool run(const QStringList &arguments)
    {
        QProcess ip;
        ip.start(m_ip, arguments);
        const bool ok = ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
        m_failure = ok ? QString() : QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                                       QString::fromLocal8Bit(ip.readAllStandardError()));
        return ok;
    }

    QString m_ip;
    QString m_failure;
    bool m_removed = false;
};

// The system's own count of datagrams it dropped for the sockets bound to
// group:5563, from the drops column of /proc/self/net/udp, where a socket's
// local address is the IPv4 address's bytes in network order printed as one
// hexadecimal number, then the port.
qint64 kernelDropsFor(const QString &group)
{
    QFile table(QStringLiteral("/proc/self/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const quint32 networkOrder = qToBigEndian(QHostAddress(group).toIPv4Address());
    const QByteArray local = QByteArray::number(networkOrder, 16).toUpper().rightJustified(8, '0') + ":15BB";
    qint64 drops = 0;
    table.readLine(); // the column names
    while (!table.atEnd()) {
        const QList<QByteArray> columns = table.readLine().simplified().split(' ');
        if (columns.size() > 2 && columns[1] == local)
            drops += columns.last().toLongLong();
    }
    return drops;
}

} // namespace

class GroupReceiverTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { TILLWISE_REQUIRE_PRIVATE_NETWORK(); }

    void theGroupAddressIsTheOneTillwiseSendsTo()
    {
        QCOMPARE(groupAddressFor(QStringLiteral("CLASS4B")), kClass4BGroup);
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

    void aTakenPortIsSaidPlainlyAndTakenOnceFreed()
    {
        auto blocker = std::make_unique<RawGroupReceiver>(kClass4BGroup, 5563, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker->isReady(), qPrintable(blocker->errorText()));
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QSignalSpy listening(&receiver, &GroupReceiver::listeningChanged);
        QVERIFY(!receiver.start());
        QCOMPARE(receiver.errorText(), QStringLiteral("cannot listen on port 5563: another program on this "
                                                      "computer holds it; close that program"));
        blocker.reset();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.isListening(), kRetryWaitMs);
        QCOMPARE(listening.size(), 1);
        QCOMPARE(listening[0][0].toBool(), true);
        QCOMPARE(receiver.errorText(), QString());
        Heard heard;
        listen(receiver, heard);
        LoopbackPeer peer;
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Ann")});
    }

    // A board opened before the computer is on a network, or whose network
    // goes away, says so in plain words and hears the class by itself once
    // the network is there.
    void aMissingNetworkIsSaidAndListeningStartsOnceItComes_data()
    {
        QTest::addColumn<bool>("routeGoneBeforeStart");
        QTest::addRow("the network is not up yet when the board opens") << true;
        QTest::addRow("the network goes away while the board listens") << false;
    }

    void aMissingNetworkIsSaidAndListeningStartsOnceItComes()
    {
        QFETCH(bool, routeGoneBeforeStart);
        MulticastRoute route;
        if (!route.hasTool())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("the ip tool (iproute2) is needed to take the multicast route away");
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QSignalSpy listening(&receiver, &GroupReceiver::listeningChanged);
        if (routeGoneBeforeStart) {
            QVERIFY2(route.remove(), qPrintable(route.failure()));
            QVERIFY(!receiver.start());
            QCOMPARE(listening.size(), 0);
        } else {
            QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
            QVERIFY2(route.remove(), qPrintable(route.failure()));
            QTRY_VERIFY_WITH_TIMEOUT(!receiver.isListening(), kRetryWaitMs);
            QCOMPARE(listening.size(), 2);
            QCOMPARE(listening[1][0].toBool(), false);
            listening.clear();
        }
        QVERIFY(!receiver.isListening());
        QCOMPARE(receiver.errorText(), kNoNetwork);

        QVERIFY2(route.add(), qPrintable(route.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(!listening.isEmpty(), kRetryWaitMs);
        QCOMPARE(listening.size(), 1);
        QCOMPARE(listening[0][0].toBool(), true);
        QVERIFY(receiver.isListening());
        QCOMPARE(receiver.errorText(), QString());
        Heard heard;
        listen(receiver, heard);
        LoopbackPeer peer;
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Ann")});
    }

    void aStoppedReceiverStopsTrying()
    {
        MulticastRoute route;
        if (!route.hasTool())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("the ip tool (iproute2) is needed to take the multicast route away");
        QVERIFY2(route.remove(), qPrintable(route.failure()));
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QSignalSpy listening(&receiver, &GroupReceiver::listeningChanged);
        QVERIFY(!receiver.start());
        receiver.stop();
        QVERIFY2(route.add(), qPrintable(route.failure()));
        QTest::qWait(2 * GroupReceiver::kRetryMs);
        QVERIFY(!receiver.isListening());
        QCOMPARE(listening.size(), 0);
        Heard heard;
        listen(receiver, heard);
        LoopbackPeer peer;
        QVERIFY(peer.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTest::qWait(300);
        QCOMPARE(heard.names, QStringList{});
    }

    // A teacher tells a quiet class from a wrong program ID by when the last
    // report came and from which computer; a refused datagram is no report.
    void theLastReportsTimeAndComputerAreKept()
    {
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        QVERIFY(receiver.lastReportAt().isNull());
        QCOMPARE(receiver.lastReportFrom(), QString());
        QSignalSpy refused(&receiver, &GroupReceiver::datagramRefused);
        Heard heard;
        listen(receiver, heard);
        LoopbackPeer stranger(QStringLiteral("127.0.0.8"));
        LoopbackPeer pupil(QStringLiteral("127.0.0.9"));
        QVERIFY(stranger.send(kClass4BGroup, QByteArray("abc")));
        QTRY_COMPARE(refused.size(), 1);
        QVERIFY(receiver.lastReportAt().isNull());
        QCOMPARE(receiver.lastReportFrom(), QString());

        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(pupil.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Ann")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Ann")});
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(receiver.lastReportFrom(), QStringLiteral("127.0.0.9"));
        QVERIFY(receiver.lastReportAt() >= before && receiver.lastReportAt() <= after);

        const QDateTime reportAt = receiver.lastReportAt();
        QVERIFY(stranger.send(kClass4BGroup, datagramOf("x", 1)));
        QTRY_COMPARE(refused.size(), 2);
        QCOMPARE(receiver.lastReportFrom(), QStringLiteral("127.0.0.9"));
        QCOMPARE(receiver.lastReportAt(), reportAt);
    }

    // The board's thread is held (a busy computer, a dialog) while a class
    // sends: the system keeps every report until the board reads again.
    void reportsSentWhileTheBoardIsNotReadingAreAllKept()
    {
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        Heard heard;
        listen(receiver, heard);
        QStringList sent;
        LoopbackPeer pupils;
        // Nothing here runs the event loop: all 300 wait in the system.
        for (int i = 0; i < 300; ++i) {
            const QString name = QStringLiteral("Pupil %1 of class 4B").arg(i);
            const QByteArray report = reportDatagram(
                name + QStringLiteral(",Tillwise 2.2,You scored 9 out of 10 while practicing greater, less than, "
                                      "or equal to., 12 Dec 2026  21:41:00"));
            QVERIFY(report.size() >= 130);
            QVERIFY(pupils.send(kClass4BGroup, report));
            sent.append(name);
        }
        QTRY_COMPARE(heard.names.size() + receiver.systemDropped(), 300);
        QCOMPARE(receiver.systemDropped(), 0);
        QCOMPARE(heard.names, sent);
    }

    // More than any buffer holds: every datagram is either read or counted
    // as dropped by the system, and the count is the system's own.
    void whatTheSystemDropsIsCounted()
    {
        GroupReceiver receiver(QStringLiteral("CLASS4B"));
        QVERIFY2(receiver.start(), qPrintable(receiver.errorText()));
        QSignalSpy drops(&receiver, &GroupReceiver::systemDropsChanged);
        Heard heard;
        listen(receiver, heard);
        constexpr qint64 kSent = 200000;
        LoopbackPeer flood(QStringLiteral("127.0.0.30"));
        const QByteArray stray = datagramOf("x", 1);
        for (qint64 i = 0; i < kSent; ++i)
            QVERIFY(flood.send(kClass4BGroup, stray));
        QTRY_COMPARE_WITH_TIMEOUT(receiver.refusedCount() + receiver.systemDropped(), kSent, 30000);
        QVERIFY(receiver.systemDropped() > 0);
        QCOMPARE(receiver.systemDropped(), kernelDropsFor(kClass4BGroup));
        QVERIFY(!drops.isEmpty());
        QCOMPARE(drops.last()[0].toLongLong(), receiver.systemDropped());

        LoopbackPeer pupil(QStringLiteral("127.0.0.3"));
        QVERIFY(pupil.send(kClass4BGroup, reportDatagram(reportOf(QStringLiteral("Lee")))));
        QTRY_COMPARE(heard.names, QStringList{QStringLiteral("Lee")});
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
