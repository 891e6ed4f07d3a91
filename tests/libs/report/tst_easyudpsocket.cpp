/*
 * Tests EasyUDPSocket through SocketProbe, which exposes its protected members. Datagrams go
 * straight to AppendDatagram and ProcessData, so no network is involved, and a QSignalSpy records
 * each ReceivedMessage as sender, command and payload. The tests cover a new socket's state, the
 * packet header, per-sender reassembly of messages split across datagrams or packed together,
 * malformed lengths, the buffer bound, an awaited command, handlers that re-enter or delete the
 * socket, and waiting on an unbound socket. Compile-time concepts check that QUdpSocket's raw
 * datagram calls cannot be called on EasyUDPSocket.
 */
#include "report/reportwire.h"
#include "socketprobe.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The raw datagram calls of QUdpSocket are closed on EasyUDPSocket: code that
// tries them does not compile. The positive checks prove the probes work.
template <typename Socket>
concept CanWriteDatagram = requires(Socket &s) { s.writeDatagram(QByteArray(), QHostAddress(), quint16(0)); };
template <typename Socket>
concept CanWriteNetworkDatagram = requires(Socket &s) { s.writeDatagram(QNetworkDatagram()); };
template <typename Socket>
concept CanReadDatagram = requires(Socket &s, char *data) { s.readDatagram(data, 1); };
template <typename Socket>
concept CanReceiveDatagram = requires(Socket &s) { s.receiveDatagram(); };
static_assert(CanWriteDatagram<QUdpSocket> && CanWriteNetworkDatagram<QUdpSocket> && CanReadDatagram<QUdpSocket>
              && CanReceiveDatagram<QUdpSocket>);
static_assert(!CanWriteDatagram<EasyUDPSocket>);
static_assert(!CanWriteNetworkDatagram<EasyUDPSocket>);
static_assert(!CanReadDatagram<EasyUDPSocket>);
static_assert(!CanReceiveDatagram<EasyUDPSocket>);

// One recorded event; the defaulted == lets QCOMPARE compare whole lists of them.
struct Message
{
    QString from;
    int command;
    QByteArray data;
    friend bool operator==(const Message &, const Message &) = default;
};

// The spy stores each emission as its argument list, in order: sender, command, payload.
QList<Message> messages(const QSignalSpy &spy)
{
    QList<Message> result;
    for (const QList<QVariant> &arguments : spy)
        result.append({arguments[0].toString(), arguments[1].toInt(), arguments[2].toByteArray()});
    return result;
}

// QTest uses this to print a Message when a comparison fails; percent-encoding makes zero and
// other unprintable bytes visible while leaving spaces, commas and dots as they are.
char *toString(const Message &message)
{
    return QTest::toString(QStringLiteral("%1 #%2 \"%3\"")
                               .arg(message.from)
                               .arg(message.command)
                               .arg(QString::fromLatin1(message.data.toPercentEncoding(" ,."))));
}

// Two sender keys. Only the key reaches the socket, so the second address need not exist on this
// machine.
const QString kAnn = QStringLiteral("127.0.0.1");
const QString kBob = QStringLiteral("10.0.0.2");

} // namespace

// Lets QList<QByteArray> be stored in a QTest data column, which holds its values as QVariant.
Q_DECLARE_METATYPE(QList<QByteArray>)

class EasyUDPSocketTest : public QObject
{
    Q_OBJECT

private slots:
    // 16777216 is 2^24 bins; -1 means no command is awaited.
    void aNewSocketIsUnboundWaitsForNothingAndHashesInto16MBins()
    {
        SocketProbe socket;
        QCOMPARE(socket.mHashBins, 16777216);
        QCOMPARE(socket.mWaitForThisCommand, -1);
        QVERIFY(socket.mBuffers.isEmpty());
        QVERIFY(socket.mCommandResponse.isEmpty());
        QVERIFY(socket.mMessageFrom.isEmpty());
        QVERIFY(!socket.isBound());
    }

    void aPacketIsTheBigEndianLengthAndCommandThenThePayload_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("packet");
        // Total length is the payload size plus the 8 header bytes: 0 + 8 = 8 here and 3 + 8 = 11
        // in the next row.
        QTest::addRow("empty payload: 8 bytes, total length 8")
            << 510 << QByteArray() << QByteArray("\x00\x00\x00\x08\x00\x00\x01\xfe", 8);
        QTest::addRow("three bytes") << 510 << QByteArray("abc") << QByteArray("\x00\x00\x00\x0b\x00\x00\x01\xfe" "abc", 11);
        QTest::addRow("payload with zero bytes is copied whole")
            << 1 << QByteArray("\x00\xff\x00", 3) << QByteArray("\x00\x00\x00\x0b\x00\x00\x00\x01\x00\xff\x00", 11);
        // A negative command is written in two's complement, so its high bytes are all ones.
        QTest::addRow("negative command") << -2 << QByteArray("x") << QByteArray("\x00\x00\x00\x09\xff\xff\xff\xfe" "x", 9);
        QTest::addRow("largest command") << 0x7fffffff << QByteArray() << QByteArray("\x00\x00\x00\x08\x7f\xff\xff\xff", 8);
        QTest::addRow("smallest command") << int(0x80000000) << QByteArray() << QByteArray("\x00\x00\x00\x08\x80\x00\x00\x00", 8);
        const QByteArray large(300, 'r');
        // 300 + 8 = 308 does not fit in one byte, so this row checks the byte order of the
        // length's two lowest bytes.
        QTest::addRow("a length above one byte") << 7 << large << QByteArray("\x00\x00\x01\x34\x00\x00\x00\x07", 8) + large;
    }

    void aPacketIsTheBigEndianLengthAndCommandThenThePayload()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, packet);
        QCOMPARE(SocketProbe::CreatePacket(command, payload), packet);
    }

    // Each row feeds datagrams (sender, bytes) through the receive path and
    // lists the events that must follow, in order.
    void theScanDeliversEachCompleteMessageOnce_data()
    {
        QTest::addColumn<QStringList>("senders");
        QTest::addColumn<QList<QByteArray>>("datagrams");
        QTest::addColumn<QList<int>>("eventsAfterEach"); // events seen after each datagram
        QTest::addColumn<QList<QByteArray>>("payloads");

        const QByteArray one = packetOf(510, "first");
        const QByteArray two = packetOf(511, "second");
        QTest::addRow("one message in one datagram") << QStringList{kAnn} << QList<QByteArray>{one} << QList<int>{1}
                                                     << QList<QByteArray>{"first"};
        QTest::addRow("two messages in one datagram, in order")
            << QStringList{kAnn} << QList<QByteArray>{one + two} << QList<int>{2} << QList<QByteArray>{"first", "second"};
        // Exactly the 8 header bytes give no event; the message needs its payload.
        QTest::addRow("header in one datagram, payload in the next")
            << QStringList{kAnn, kAnn} << QList<QByteArray>{one.left(8), one.mid(8)} << QList<int>{0, 1}
            << QList<QByteArray>{"first"};
        QTest::addRow("half a header, then the rest")
            << QStringList{kAnn, kAnn} << QList<QByteArray>{one.left(3), one.mid(3)} << QList<int>{0, 1}
            << QList<QByteArray>{"first"};
        // The first datagram holds a whole message plus 10 bytes of the next one (its header and 2
        // payload bytes), which must stay buffered until the rest arrives.
        QTest::addRow("a message and the start of the next")
            << QStringList{kAnn, kAnn} << QList<QByteArray>{one + two.left(10), two.mid(10)} << QList<int>{1, 2}
            << QList<QByteArray>{"first", "second"};
        QTest::addRow("an empty payload is a message")
            << QStringList{kAnn} << QList<QByteArray>{packetOf(3, {})} << QList<int>{1} << QList<QByteArray>{""};
        QTest::addRow("an empty datagram changes nothing")
            << QStringList{kAnn, kAnn} << QList<QByteArray>{QByteArray(), one} << QList<int>{0, 1}
            << QList<QByteArray>{"first"};
    }

    void theScanDeliversEachCompleteMessageOnce()
    {
        QFETCH(QStringList, senders);
        QFETCH(QList<QByteArray>, datagrams);
        QFETCH(QList<int>, eventsAfterEach);
        QFETCH(QList<QByteArray>, payloads);
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        for (qsizetype i = 0; i < datagrams.size(); ++i) {
            socket.receive(senders[i], datagrams[i]);
            QCOMPARE(received.size(), eventsAfterEach[i]);
        }
        QList<QByteArray> seen;
        for (const Message &message : messages(received))
            seen.append(message.data);
        QCOMPARE(seen, payloads);
        // A complete sequence leaves nothing buffered for the sender.
        QVERIFY(socket.mBuffers.value(kAnn).isEmpty());
    }

    void aMessageArrivingByteByByteIsDeliveredAfterItsLastByte()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        const QByteArray packet = packetOf(510, "Ann,Tillwise 2.2");
        // Every byte but the last goes in its own datagram, and each one runs a scan; none of
        // these may deliver.
        for (qsizetype i = 0; i + 1 < packet.size(); ++i) {
            socket.receive(kAnn, packet.mid(i, 1));
            QCOMPARE(received.size(), 0);
        }
        socket.receive(kAnn, packet.right(1));
        QCOMPARE(messages(received), (QList<Message>{{kAnn, 510, "Ann,Tillwise 2.2"}}));
    }

    void sendersAreReassembledApart()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        const QByteArray fromAnn = packetOf(510, "Ann's report");
        const QByteArray fromBob = packetOf(510, "Bob's report");
        socket.receive(kAnn, fromAnn.left(5));
        socket.receive(kBob, fromBob.left(12));
        socket.receive(kAnn, fromAnn.mid(5, 6));
        QCOMPARE(received.size(), 0);
        socket.receive(kBob, fromBob.mid(12));
        socket.receive(kAnn, fromAnn.mid(11));
        QCOMPARE(messages(received), (QList<Message>{{kBob, 510, "Bob's report"}, {kAnn, 510, "Ann's report"}}));
        // Emptied buffers stay as empty entries.
        QCOMPARE(socket.mBuffers.keys(), (QStringList{kBob, kAnn}));
        QVERIFY(socket.mBuffers.value(kAnn).isEmpty());
        QVERIFY(socket.mBuffers.value(kBob).isEmpty());
    }

    // The expected order puts the second sender first although the first was appended first, the
    // same order mBuffers' keys come back in sendersAreReassembledApart.
    void oneScanTakesOneMessagePerSenderInTurn()
    {
        // Datagrams queued together are all read before the scan, and each
        // pass over the senders takes one message from each.
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.AppendDatagram(kAnn, packetOf(1, "a1") + packetOf(2, "a2"));
        socket.AppendDatagram(kBob, packetOf(1, "b1") + packetOf(2, "b2"));
        QCOMPARE(received.size(), 0);
        socket.ProcessData();
        QCOMPARE(messages(received), (QList<Message>{{kBob, 1, "b1"}, {kAnn, 1, "a1"}, {kBob, 2, "b2"}, {kAnn, 2, "a2"}}));
    }

    void malformedLengthsDropTheSendersBufferAndNothingElse_data()
    {
        QTest::addColumn<qint64>("declaredLength");
        QTest::addRow("total length 0") << qint64(0);
        QTest::addRow("total length 7, shorter than the header") << qint64(7);
        // 0xffffffff becomes a 32-bit length with every bit set, which reads as -1 when signed.
        QTest::addRow("total length -1") << qint64(0xffffffff);
        QTest::addRow("total length INT32_MIN") << qint64(0x80000000);
        // 65507 + 8 + 1 = 65516, one byte more than kLargestMessage, which
        // theLargestMessageADatagramCarriesIsReassembled shows is 65507 + 8 = 65515.
        QTest::addRow("one byte more than a datagram carries") << qint64(65507 + 8 + 1);
        QTest::addRow("INT32_MAX") << qint64(0x7fffffff);
    }

    void malformedLengthsDropTheSendersBufferAndNothingElse()
    {
        QFETCH(qint64, declaredLength);
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        // Ten bytes of the other sender's message stay buffered as a message in progress.
        socket.receive(kBob, packetOf(510, "Bob's report").left(10));
        // The bad header and a good message behind it in the same datagram:
        // once a length cannot be trusted, nothing after it can be framed.
        socket.receive(kAnn, packetOf(7, "bad", declaredLength) + packetOf(510, "lost"));
        QCOMPARE(received.size(), 0);
        // The sender's entry stays in the map, emptied rather than removed.
        QVERIFY(socket.mBuffers.contains(kAnn));
        QCOMPARE(socket.mBuffers.value(kAnn), QByteArray());
        // The other sender's message in progress is untouched, and the next
        // message from the same sender arrives normally.
        QCOMPARE(socket.mBuffers.value(kBob).size(), 10);
        socket.receive(kAnn, packetOf(510, "next"));
        socket.receive(kBob, packetOf(510, "Bob's report").mid(10));
        QCOMPARE(messages(received), (QList<Message>{{kAnn, 510, "next"}, {kBob, 510, "Bob's report"}}));
    }

    void theLargestMessageADatagramCarriesIsReassembled()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        // 65507 bytes is the largest IPv4 UDP payload; with the header this is exactly
        // kLargestMessage.
        const QByteArray payload(65507, 'p');
        const QByteArray packet = packetOf(510, payload);
        QCOMPARE(packet.size(), kLargestMessage);
        // 40000 bytes are fewer than the declared 65515, so the first part must only be buffered.
        socket.receive(kAnn, packet.left(40000));
        QCOMPARE(received.size(), 0);
        socket.receive(kAnn, packet.mid(40000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][2].toByteArray(), payload);
    }

    void aFloodFromOneSenderNeverPilesUpInItsBuffer()
    {
        // Datagrams queued at one moment are appended before the scan runs;
        // the buffer must still stay within the bound plus one datagram, and
        // every message must arrive, in order.
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        // Records the largest buffer seen, to show the flood really reached the bound.
        qsizetype largest = 0;
        for (int i = 0; i < 400; ++i) {
            // Each datagram is one 1008-byte message whose command is its index, so the delivery
            // order can be checked by command; 400 of them are 403200 bytes, far beyond the bound.
            const QByteArray datagram = packetOf(i, QByteArray(1000, char('a' + i % 26)));
            socket.AppendDatagram(kAnn, datagram);
            largest = std::max(largest, socket.mBuffers.value(kAnn).size());
            QVERIFY(socket.mBuffers.value(kAnn).size() <= EasyUDPSocket::kLargestSenderBuffer + datagram.size());
        }
        socket.ProcessData();
        QVERIFY2(largest > 60000, "the flood must have reached the bound for this test to mean anything");
        QCOMPARE(received.size(), 400);
        for (int i = 0; i < 400; ++i)
            QCOMPARE(received[i][1].toInt(), i);
        QCOMPARE(socket.mBuffers.value(kAnn), QByteArray());
    }

    void aHeaderThatNeverCompletesKeepsWaiting()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        socket.receive(kAnn, QByteArray("\x00\x00\x00", 3));
        socket.receive(kAnn, QByteArray("\x40", 1)); // total length 64 in 4 bytes
        QCOMPARE(socket.mBuffers.value(kAnn).size(), 4);
        // 4 + 4 + 40 = 48 bytes buffered, still short of the declared 64, so the message waits and
        // no event is raised.
        socket.receive(kAnn, QByteArray("\x00\x00\x00\x01", 4) + QByteArray(40, 'x'));
        QCOMPARE(socket.mBuffers.value(kAnn).size(), 48);
        QCOMPARE(received.size(), 0);
    }

    void anAwaitedMessageIsStoredInsteadOfRaisedAndOthersAreDropped()
    {
        SocketProbe socket;
        QSignalSpy received(&socket, &EasyUDPSocket::ReceivedMessage);
        // Sets the awaited command directly, as a wait would.
        socket.mWaitForThisCommand = 7;
        // Command 8 is not the awaited one and must be dropped; command 7 must be stored in
        // mCommandResponse, with its sender in mMessageFrom, and raise no signal.
        socket.receive(kBob, packetOf(8, "not awaited") + packetOf(7, "the answer"));
        QCOMPARE(received.size(), 0);
        QCOMPARE(socket.mCommandResponse, QByteArray("the answer"));
        QCOMPARE(socket.mMessageFrom, kBob);
        QCOMPARE(socket.mBuffers.value(kBob), QByteArray());
    }

    void aReceiverThatRunsTheScanAgainGetsNoMessageTwice()
    {
        // A handler may run the event loop, and with it the receive path,
        // while the scan that raised its event is still going.
        SocketProbe socket;
        QList<QByteArray> seen;
        // On "first" the handler feeds in a message from the other sender, which runs a nested
        // scan; on any later message it runs the scan again directly. Each of the three messages
        // must still be seen exactly once.
        connect(&socket, &EasyUDPSocket::ReceivedMessage, this,
                [&](const QString &, int, const QByteArray &data) {
                    seen.append(data);
                    if (data == "first")
                        socket.receive(kBob, packetOf(1, "from the handler"));
                    else
                        socket.ProcessData();
                });
        socket.receive(kAnn, packetOf(1, "first") + packetOf(1, "second"));
        QCOMPARE(seen, (QList<QByteArray>{"first", "from the handler", "second"}));
    }

    void aReceiverMayDestroyTheSocketDuringTheScan()
    {
        // A raw pointer, because the handler deletes the socket.
        auto *socket = new SocketProbe;
        int events = 0;
        connect(socket, &EasyUDPSocket::ReceivedMessage, this, [&](const QString &, int, const QByteArray &) {
            ++events;
            delete socket;
        });
        socket->receive(kAnn, packetOf(1, "first") + packetOf(1, "second"));
        // One event means the scan stopped after the socket was deleted, so "second" was never
        // delivered.
        QCOMPARE(events, 1);
    }

    void anUnboundSocketNeitherWaitsNorOpensASocket()
    {
        SocketProbe socket;
        QSignalSpy errors(&socket, &EasyUDPSocket::Error);
        QString from = QStringLiteral("unchanged");
        // On an unbound socket the wait returns an empty result at once and leaves the sender
        // argument unchanged.
        QCOMPARE(socket.WaitForMessage(510, from), QByteArray());
        QCOMPARE(from, QStringLiteral("unchanged"));
        QCOMPARE(socket.mWaitForThisCommand, -1);
        // A descriptor of -1 shows that waiting did not bind or open a socket.
        QCOMPARE(socket.socketDescriptor(), qintptr(-1));
        QCOMPARE(errors.size(), 0);
    }
};

// Runs the tests under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(EasyUDPSocketTest)
#include "tst_easyudpsocket.moc"
