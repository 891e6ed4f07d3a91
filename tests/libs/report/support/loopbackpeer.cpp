/*
 * Binds one UDP socket to a loopback source address on a port the system picks, then sends each
 * buffer as a single datagram to port 5563.
 */
#include "loopbackpeer.h"

#include <QHostAddress>
#include <QVariant>

LoopbackPeer::LoopbackPeer(const QString &source)
{
    const QHostAddress address(source);
    // A non-loopback address is never bound, so the peer stays not ready.
    m_ready = address.isLoopback() && m_socket.bind(address, 0);
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
}

bool LoopbackPeer::send(const QString &address, const QByteArray &bytes)
{
    return m_ready && m_socket.writeDatagram(bytes, QHostAddress(address), 5563) == bytes.size();
}
