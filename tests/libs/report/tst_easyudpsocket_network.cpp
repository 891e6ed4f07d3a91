// The socket on real sockets, inside the private network namespace that
// ctest's wrapper makes: loopback is the only interface there.

#include "privatenetwork.h"
#include "rawgroupreceiver.h"
#include "socketprobe.h"

#include <QNetworkDatagram>
#include <QThread>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <cerrno>

namespace {

// The port every SocketProbe binds, the port Peer sends to by default, and the port each
// RawGroupReceiver watcher and blocker uses.
constexpr quint16 kPort = 5563;
// A group name rather than an address: groupAddress turns it into the multicast address that
// watchers listen on.
const QString kGroup = QStringLiteral("CLASS4B");
// The sender text ReceivedMessage carries for datagrams from a Peer bound to loopback's first
// address.
const QString kLocal = QStringLiteral("127.0.0.1");

// What the tests send to the socket from outside: any bytes, as one datagram.
class Peer
{
public:
    // Port 0 lets the system pick a free source port, while the bind address gives each Peer its
    // own sender identity. The reassembly test depends on that to tell two senders apart.
    explicit Peer(const QString &bindAddress = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(bindAddress), 0);
        // Loopback on, so the Peer's group datagrams also reach sockets on this same computer.
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    }
    void send(const QString &address, const QByteArray &bytes, quint16 port = kPort)
    {
        // If the write is short or fails, QCOMPARE marks the test failed but returns only from
        // send, so the calling test carries on.
        QCOMPARE(m_socket.writeDatagram(bytes, QHostAddress(address), port), qint64(bytes.size()));
    }

private:
    QUdpSocket m_socket;
};

QString groupAddress(const QString &group)
{
    // Uses a fresh SocketProbe's own hash, so expected addresses follow the socket under test
    // rather than a fixed table.
    return SocketProbe().HashGroupNameToIP(group);
}

} // namespace

class EasyUDPSocketNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test slot, so each test first checks the private-network
    // requirement.
    void init() { TILLWISE_REQUIRE_PRIVATE_NETWORK(); }

    void bindingSharesThePortAndTurnsLoopbackOnWithTtl255()
    {
        SocketProbe socket;
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        socket.Bind(kPort);
        QVERIFY(socket.isBound());
        QCOMPARE(socket.localPort(), kPort);
        // Bound to every IPv4 address, not just loopback, so group datagrams arriving on any
        // interface are read.
        QCOMPARE(socket.localAddress(), QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(socket.socketOption(QAbstractSocket::MulticastLoopbackOption).toInt(), 1);
        QCOMPARE(socket.socketOption(QAbstractSocket::MulticastTtlOption).toInt(), 255);
        // Shared: a second program on this computer binds the same port.
        SocketProbe second;
        second.Bind(kPort);
        QVERIFY(second.isBound());
        // Only the first socket's errors are spied on; the second socket's success is shown by
        // isBound alone.
        QCOMPARE(errors.size(), 0);
    }

    void aSocketInTheGroupHearsItsOwnMessage()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        // The watcher is made before Bind and reads the wire independently. That lets the test
        // check the raw bytes sent as well as the socket's own event.
        RawGroupReceiver watcher(groupAddress(kGroup), kPort);
        QVERIFY2(watcher.isReady(), qPrintable(watcher.errorText()));
        socket.Bind(kPort);
        socket.Register(kGroup);
        socket.SendMessageToGroup(kGroup, 510, "hello");

        QTRY_COMPARE(received.size(), 1);
        // Each ReceivedMessage carries, in order, the sender's address, the command number and the
        // payload.
        QCOMPARE(received[0], (QList<QVariant>{kLocal, 510, QByteArray("hello")}));
        const std::optional<RawGroupReceiver::Datagram> datagram = watcher.next(2000);
        QVERIFY(datagram);
        QCOMPARE(datagram->bytes, packetOf(510, "hello"));
        QCOMPARE(datagram->destinationAddress, groupAddress(kGroup));
        // The source port is kPort because the socket sends from the port it is bound to.
        QCOMPARE(datagram->sourcePort, kPort);
        // Draining for 200 ms shows exactly one datagram went out and no copy followed.
        QVERIFY(watcher.drain(200).isEmpty());
        socket.Unregister(kGroup);
        QCOMPARE(errors.size(), 0);
    }

    void datagramsFromRealPeersAreReassembledPerSender()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.Bind(kPort);
        socket.Register(kGroup);
        const QString group = groupAddress(kGroup);
        Peer ann(QStringLiteral("127.0.0.1"));
        Peer bob(QStringLiteral("127.0.0.2"));

        // Two framed packets in one datagram give two separate messages, in order.
        ann.send(group, packetOf(1, "a1") + packetOf(2, "a2"));
        QTRY_COMPARE(received.size(), 2);
        const QByteArray fromBob = packetOf(3, "Bob's report");
        const QByteArray fromAnn = packetOf(4, "Ann's report");
        // Bob sends his first 8 bytes and Ann her first 11. If partial bytes were pooled rather
        // than kept per sender, the tail Bob sends next would be joined to Ann's head.
        bob.send(group, fromBob.left(8));
        ann.send(group, fromAnn.left(11));
        QTest::qWait(100);
        // A fixed wait is needed because QTRY can't wait for nothing to happen. Neither partial
        // packet may produce a message yet.
        QCOMPARE(received.size(), 2);
        bob.send(group, fromBob.mid(8));
        QTRY_COMPARE(received.size(), 3);
        ann.send(group, fromAnn.mid(11));
        QTRY_COMPARE(received.size(), 4);

        QCOMPARE(received[0], (QList<QVariant>{kLocal, 1, QByteArray("a1")}));
        QCOMPARE(received[1], (QList<QVariant>{kLocal, 2, QByteArray("a2")}));
        QCOMPARE(received[2], (QList<QVariant>{QStringLiteral("127.0.0.2"), 3, QByteArray("Bob's report")}));
        QCOMPARE(received[3], (QList<QVariant>{kLocal, 4, QByteArray("Ann's report")}));
    }

    void aFailedBindRaisesErrorOnceAndTheSocketSendsNothing_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("code");
        // The blocker holds kPort without sharing, so binding there fails as address-in-use. The
        // two out-of-range ports below fail before any socket is created.
        QTest::addRow("port taken without sharing") << int(kPort) << int(QAbstractSocket::AddressInUseError);
        QTest::addRow("port above 65535") << 70000 << int(QAbstractSocket::UnsupportedSocketOperationError);
        QTest::addRow("negative port") << -1 << int(QAbstractSocket::UnsupportedSocketOperationError);
    }

    void aFailedBindRaisesErrorOnceAndTheSocketSendsNothing()
    {
        QFETCH(int, port);
        QFETCH(int, code);
        // Takes the port for itself and hears whatever reaches it.
        RawGroupReceiver blocker(groupAddress(kGroup), kPort, RawGroupReceiver::BindTo::Any, false);
        QVERIFY2(blocker.isReady(), qPrintable(blocker.errorText()));
        SocketProbe socket;
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        socket.Bind(port);
        // A failed Bind raises Error exactly once, with the socket error code as its first
        // argument.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0][0].toInt(), code);
        QVERIFY(!socket.isBound());

        // Every later call on the unbound socket must stay quiet: the error count stays at 1 and
        // the blocker receives nothing in 300 ms.
        socket.Register(kGroup);
        socket.SendMessageToGroup(kGroup, 510, "lost");
        socket.SendMessageToIndividual(kLocal, 510, "lost");
        socket.Unregister(kGroup);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!socket.isBound());
        QVERIFY(blocker.drain(300).isEmpty());
    }

    void anUnboundSocketSendsJoinsAndRaisesNothing()
    {
        RawGroupReceiver watcher(groupAddress(kGroup), kPort, RawGroupReceiver::BindTo::Any);
        QVERIFY2(watcher.isReady(), qPrintable(watcher.errorText()));
        SocketProbe socket;
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        socket.Register(kGroup);
        socket.SendMessageToGroup(kGroup, 510, "never");
        socket.SendMessageToIndividual(kLocal, 510, "never");
        socket.Unregister(kGroup);
        // QUdpSocket binds itself on a first write; this one must not.
        QVERIFY(!socket.isBound());
        // A descriptor of -1 shows that neither the writes nor the joins created a system socket.
        QCOMPARE(socket.socketDescriptor(), qintptr(-1));
        QCOMPARE(errors.size(), 0);
        QVERIFY(watcher.drain(300).isEmpty());
    }

    void joiningTwiceOrLeavingAGroupNotJoinedRaisesError()
    {
        RawGroupReceiver watcher(groupAddress(kGroup), kPort);
        QVERIFY2(watcher.isReady(), qPrintable(watcher.errorText()));
        SocketProbe socket;
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        socket.Bind(kPort);
        socket.Register(kGroup);
        QCOMPARE(errors.size(), 0);
        socket.Register(kGroup);
        QCOMPARE(errors.size(), 1);
        // The repeated join reports the system's own message for EADDRINUSE.
        QCOMPARE(socket.errorString(), qt_error_string(EADDRINUSE));

        // The caller's sequence goes on: the message still goes out.
        socket.SendMessageToGroup(kGroup, 510, "still sent");
        const std::optional<RawGroupReceiver::Datagram> datagram = watcher.next(2000);
        QVERIFY(datagram);
        QCOMPARE(datagram->bytes, packetOf(510, "still sent"));

        // Leaving a group that was never joined raises a second Error with
        // SocketAddressNotAvailableError. A name that is not an address is hashed to some group
        // first.
        socket.Unregister(QStringLiteral("NOT-JOINED"));
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors[1][0].toInt(), int(QAbstractSocket::SocketAddressNotAvailableError));
        // Leaving the joined group still succeeds after both errors.
        socket.Unregister(kGroup);
        QCOMPARE(errors.size(), 2);
    }

    void afterLeavingTheGroupItsMessagesNoLongerArrive()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.Bind(kPort);
        socket.Register(kGroup);
        Peer peer;
        peer.send(groupAddress(kGroup), packetOf(1, "member"));
        QTRY_COMPARE(received.size(), 1);
        socket.Unregister(kGroup);
        peer.send(groupAddress(kGroup), packetOf(2, "after leaving"));
        // A fixed wait again, since a datagram that must not arrive can't be awaited.
        QTest::qWait(300);
        QCOMPARE(received.size(), 1);
    }

    void aGroupAddressWithLeadingZerosIsReadAsDecimal()
    {
        // 010 is ten here, not the octal eight the system's parser would read.
        RawGroupReceiver watcher(QStringLiteral("239.1.2.10"), kPort);
        QVERIFY2(watcher.isReady(), qPrintable(watcher.errorText()));
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        socket.Bind(kPort);
        socket.Register(QStringLiteral("239.001.002.010"));
        socket.SendMessageToGroup(QStringLiteral("239.001.002.010"), 5, "decimal");
        const std::optional<RawGroupReceiver::Datagram> datagram = watcher.next(2000);
        QVERIFY(datagram);
        QCOMPARE(datagram->destinationAddress, QStringLiteral("239.1.2.10"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(errors.size(), 0);
    }

    void aMessageToAnIndividualGoesToThatAddressAtTheSocketsPort()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.Bind(kPort);
        // With no group involved, the message goes to kLocal at the socket's own port kPort, so
        // the socket hears itself.
        socket.SendMessageToIndividual(kLocal, 9, "direct");
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0], (QList<QVariant>{kLocal, 9, QByteArray("direct")}));
    }

    void waitingForACommandReturnsItsPayloadAndDropsOtherMessages()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.Bind(kPort);
        socket.Register(kGroup);
        Peer peer;
        const QString group = groupAddress(kGroup);
        // The timers fire only while WaitForMessage runs the event loop. The command-5 message and
        // the empty command-7 payload must both be dropped without raising ReceivedMessage.
        QTimer::singleShot(50, this, [&] {
            peer.send(group, packetOf(5, "another command"));
            peer.send(group, packetOf(7, {})); // an empty payload does not end the wait
        });
        QTimer::singleShot(150, this, [&] { peer.send(group, packetOf(7, "the answer")); });
        QString from;
        QCOMPARE(socket.WaitForMessage(7, from), QByteArray("the answer"));
        QCOMPARE(from, kLocal);
        // After the wait, mWaitForThisCommand is back to -1, which is what lets ReceivedMessage
        // fire again below.
        QCOMPARE(socket.mWaitForThisCommand, -1);
        QCOMPARE(received.size(), 0);

        // With the wait over, messages raise their event again.
        peer.send(group, packetOf(5, "after the wait"));
        QTRY_COMPARE(received.size(), 1);
    }

    void aWaitEndsEmptyWhenTheSocketClosesMeanwhile()
    {
        SocketProbe socket;
        socket.Bind(kPort);
        // Closing from a timer during the wait ends it with an empty payload, and leaves from
        // untouched and the wait marker reset.
        QTimer::singleShot(100, &socket, [&] { socket.close(); });
        QString from = QStringLiteral("unchanged");
        QCOMPARE(socket.WaitForMessage(7, from), QByteArray());
        QCOMPARE(from, QStringLiteral("unchanged"));
        QCOMPARE(socket.mWaitForThisCommand, -1);
    }

    void readingAndWritingThroughTheDeviceInterfaceAreRefused()
    {
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress(kLocal), 0));
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.Bind(kPort);
        // Qt opens a UDP socket as a device only once it is connected.
        socket.connectToHost(QHostAddress(kLocal), peer.localPort());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QIODevice &device = socket;
        QVERIFY(device.isOpen());

        // The device write is refused with -1 and the socket's kWriteRefused text, and no datagram
        // reaches the peer within 200 ms.
        QCOMPARE(device.write("\x00\x00\x00\x08\x00\x00\x00\x01", 8), qint64(-1));
        QCOMPARE(device.errorString(), QString::fromLatin1(EasyUDPSocket::kWriteRefused));
        QTest::qWait(200);
        QVERIFY(!peer.hasPendingDatagrams());

        // A datagram waiting to be read stays for the message scan. Wait for
        // it without running the event loop, which would read it.
        QCOMPARE(peer.writeDatagram(packetOf(3, "kept"), QHostAddress(kLocal), kPort), qint64(12));
        // Polls for up to 200 × 10 ms = 2 s with msleep. Running the event loop would let the
        // socket read the datagram before the device calls are tried.
        for (int i = 0; i < 200 && !socket.hasPendingDatagrams(); ++i)
            QThread::msleep(10);
        QVERIFY(socket.hasPendingDatagrams());
        char buffer[64];
        QCOMPARE(device.read(buffer, sizeof buffer), qint64(-1));
        QCOMPARE(device.errorString(), QString::fromLatin1(EasyUDPSocket::kReadRefused));
        // The error text is cleared between calls, so each refused call must set kReadRefused
        // itself.
        socket.setErrorString({});
        QCOMPARE(device.readLine(buffer, sizeof buffer), qint64(-1));
        QCOMPARE(device.errorString(), QString::fromLatin1(EasyUDPSocket::kReadRefused));
        socket.setErrorString({});
        QCOMPARE(device.skip(4), qint64(-1));
        QCOMPARE(device.errorString(), QString::fromLatin1(EasyUDPSocket::kReadRefused));
        // Once the event loop runs, the datagram the refused reads left in place arrives as a
        // normal message.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0], (QList<QVariant>{kLocal, 3, QByteArray("kept")}));
    }
};

QTEST_GUILESS_MAIN(EasyUDPSocketNetworkTest)
#include "tst_easyudpsocket_network.moc"
