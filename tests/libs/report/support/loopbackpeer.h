#pragma once

#include <QByteArray>
#include <QString>
#include <QUdpSocket>

// Anyone on the network, as a test or a benchmark sends from it: a UDP socket
// on a loopback source address of its own (all of 127.0.0.0/8 is this
// computer) and a port the system picks, never the report port, so what it
// sends to the report port reaches a listener and no sender. What it sends to
// a group loops back to this computer. Use it only inside a private network
// namespace (TILLWISE_REQUIRE_PRIVATE_NETWORK(), or insidePrivateNetwork()).
class LoopbackPeer
{
public:
    explicit LoopbackPeer(const QString &source = QStringLiteral("127.0.0.1"));

    // False when the source address is not a loopback address or could not be
    // taken; such a peer sends nothing, since from any other address it would
    // not be the computer the caller means.
    bool isReady() const { return m_ready; }

    // The bytes as one datagram to the report port (5563) of address, a group
    // or this computer; true when all of them went out.
    bool send(const QString &address, const QByteArray &bytes);

private:
    QUdpSocket m_socket;
    bool m_ready = false;
};
