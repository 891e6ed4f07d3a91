// Fuzzes the message scan of the group-messaging socket: arbitrary datagrams
// from a few senders, read in batches as the data-available handler reads
// them. Checks that the scan ends, that no sender's buffer outgrows its
// bound, and that every sender's messages are those of a plain per-sender
// reading of its byte stream.
//
// Input: a sequence of chunks, each
//   1 byte   bit 0-1: sender (one of four), bit 7: the scan runs after this
//            datagram (otherwise the datagram joins the current batch)
//   2 bytes  big-endian datagram length (cut to what is left of the input)
//   n bytes  the datagram
// The scan runs once more at the end.

#include "report/easyudpsocket.h"
#include "report/reportwire.h"

#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const std::array<QString, 4> kSenders = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                         QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20")};

struct Message
{
    int command;
    QByteArray payload;
    bool operator==(const Message &) const = default;
};

// The framing read the simplest way: one sender's buffer on its own, every
// complete message taken at once, a length that cannot be a message drops
// the buffer.
struct ReferenceSender
{
    QByteArray buffer;
    std::vector<Message> messages;

    void scan()
    {
        for (;;) {
            if (buffer.size() < kMessageHeaderSize)
                return;
            const auto total = qFromBigEndian<std::int32_t>(buffer.constData());
            if (total < kMessageHeaderSize || total > kLargestMessage) {
                buffer.clear();
                return;
            }
            if (buffer.size() < total)
                return;
            messages.push_back({qFromBigEndian<std::int32_t>(buffer.constData() + 4),
                                buffer.mid(kMessageHeaderSize, total - kMessageHeaderSize)});
            buffer.remove(0, total);
        }
    }
};

class ScanUnderTest : public EasyUDPSocket
{
public:
    using EasyUDPSocket::AppendDatagram;
    using EasyUDPSocket::ProcessData;
    using EasyUDPSocket::mBuffers;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ScanUnderTest socket;
    std::array<std::vector<Message>, 4> received;
    QObject::connect(&socket, &EasyUDPSocket::ReceivedMessage, &socket,
                     [&](const QString &from, int command, const QByteArray &payload) {
                         check(payload.size() <= kLargestMessage - kMessageHeaderSize);
                         for (std::size_t i = 0; i < kSenders.size(); ++i) {
                             if (kSenders[i] == from)
                                 received[i].push_back({command, payload});
                         }
                     });
    std::array<ReferenceSender, 4> reference;
    const auto scanAll = [&] {
        for (ReferenceSender &sender : reference)
            sender.scan();
    };
    const auto checkBuffers = [&] {
        for (auto it = socket.mBuffers.cbegin(); it != socket.mBuffers.cend(); ++it)
            check(it.value().size() <= EasyUDPSocket::kLargestSenderBuffer);
    };

    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t control = data[at];
        const std::size_t declared = (std::size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        const std::size_t length = std::min(declared, size - at);
        const QByteArray datagram(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
        const std::size_t sender = control & 3u;

        socket.AppendDatagram(kSenders[sender], datagram);
        reference[sender].buffer += datagram;
        // The socket takes messages out as soon as a buffer passes its bound.
        if (reference[sender].buffer.size() > EasyUDPSocket::kLargestSenderBuffer)
            scanAll();
        if (control & 0x80u) {
            socket.ProcessData();
            scanAll();
            checkBuffers();
        }
    }
    socket.ProcessData();
    scanAll();
    checkBuffers();

    for (std::size_t i = 0; i < kSenders.size(); ++i) {
        check(received[i] == reference[i].messages);
        check(socket.mBuffers.value(kSenders[i]) == reference[i].buffer);
    }
    return 0;
}
