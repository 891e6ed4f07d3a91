#pragma once

#include "report/easyudpsocket.h"

// Opens the socket's helpers and state to tests; behaviour is unchanged.
class SocketProbe : public EasyUDPSocket
{
public:
    using EasyUDPSocket::EasyUDPSocket;
    using EasyUDPSocket::AppendDatagram;
    using EasyUDPSocket::CreatePacket;
    using EasyUDPSocket::HashGroupNameToIP;
    using EasyUDPSocket::ProcessData;
    using EasyUDPSocket::mBuffers;
    using EasyUDPSocket::mCommandResponse;
    using EasyUDPSocket::mHashBins;
    using EasyUDPSocket::mMessageFrom;
    using EasyUDPSocket::mWaitForThisCommand;
    using EasyUDPSocket::setErrorString;

    // One datagram through the same path the data-available handler takes.
    void receive(const QString &from, const QByteArray &bytes)
    {
        AppendDatagram(from, bytes);
        ProcessData();
    }
};

// A packet built by hand, independently of CreatePacket: big-endian total
// length (header included) and command, then the payload.
inline QByteArray packetOf(qint32 command, const QByteArray &payload, qint64 declaredLength = -1)
{
    const auto total = quint32(declaredLength >= 0 ? declaredLength : payload.size() + 8);
    QByteArray packet;
    for (const quint32 value : {total, quint32(command)}) {
        packet.append(char(value >> 24));
        packet.append(char(value >> 16));
        packet.append(char(value >> 8));
        packet.append(char(value));
    }
    return packet + payload;
}
