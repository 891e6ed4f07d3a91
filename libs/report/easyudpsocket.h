#pragma once

#include "report/reportwire.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QUdpSocket>

#include <cstdint>

// A UDP socket that exchanges small framed messages among the members of a
// named group. The group name is hashed to an IPv4 multicast address, so every
// program that knows the name meets on the same address without a server.
//
// On the wire a message is the header of reportwire.h followed by the payload
// bytes. A sender writes each message as one datagram; a receiver reassembles
// messages per sender address and raises ReceivedMessage for each complete one.
// The header layout and the name hash are shared with the collector and must
// not change.
class EasyUDPSocket : public QUdpSocket
{
    Q_OBJECT

public:
    // What one sender's buffer may hold once the complete messages in it are
    // taken; more than that is never a message in progress.
    static constexpr qsizetype kLargestSenderBuffer = 64 * 1024;

    static constexpr const char kReadRefused[] = "You cannot call Read on an EasyUDPSocket directly.";
    static constexpr const char kWriteRefused[] = "You cannot call Write on an EasyUDPSocket directly.";

    explicit EasyUDPSocket(QObject *parent = nullptr);

    // The group operations are virtual so that a subclass can stand in for
    // the network (tests record a report instead of sending it).

    // Binds to the port on every IPv4 interface, shared with other programs
    // on the same machine. A failed bind raises Error and leaves the socket
    // unbound; the multicast settings are made either way.
    virtual void Bind(int port);
    // Joins or leaves the group's multicast address. Nothing when unbound.
    virtual void Register(const QString &group);
    virtual void Unregister(const QString &group);
    // Writes one message as one datagram to the group's address, or to the
    // given address, at this socket's own port. Nothing when unbound.
    virtual void SendMessageToGroup(const QString &group, int command, const QByteArray &data);
    virtual void SendMessageToIndividual(const QString &address, int command, const QByteArray &data);
    // Runs the event loop until a message with this command arrives and
    // returns its payload with the sender in `from`; returns empty at once
    // when unbound, and empty when a socket error occurs or the socket is
    // closed while waiting. Other messages that arrive meanwhile are dropped.
    virtual QByteArray WaitForMessage(int command, QString &from);

    bool isBound() const { return state() == QAbstractSocket::BoundState; }

signals:
    // The socket error code (a QAbstractSocket::SocketError) of a failed
    // bind, join or leave.
    void Error(int code);
    void ReceivedMessage(const QString &from, int command, const QByteArray &data);

protected:
    // The raw datagram interface is closed: every message goes through the
    // operations above, so nothing can bypass the framing or read a datagram
    // out from under the reassembly. QUdpSocket's datagram calls are private
    // here; reading or writing through the QIODevice interface (open once a
    // user connects the socket) fails with kReadRefused or kWriteRefused.
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 readLineData(char *data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

    static QByteArray CreatePacket(int command, const QByteArray &data);
    // The group's address by groupAddressFor, with this socket's bins.
    QString HashGroupNameToIP(const QString &group) const;

    // The receive path after a datagram has been read: AppendDatagram adds
    // its bytes to the sender's buffer, ProcessData takes every complete
    // message out of the buffers. The data-available handler uses exactly
    // these two.
    void AppendDatagram(const QString &from, const QByteArray &bytes);
    void ProcessData();
    bool CheckForSingleMessage(const QString &from);
    bool WaitingForThisMessage(int command) const;

    QMap<QString, QByteArray> mBuffers;
    QByteArray mCommandResponse;
    std::int32_t mHashBins;
    QString mMessageFrom;
    std::int32_t mWaitForThisCommand;

private slots:
    void Event_DataAvailable();
    void Event_Error(QAbstractSocket::SocketError socketError);

private:
    using QUdpSocket::readDatagram;
    using QUdpSocket::receiveDatagram;
    using QUdpSocket::writeDatagram;

    static QHostAddress toHostAddress(const QString &text);
    void sendPacket(const QHostAddress &address, int command, const QByteArray &data);
    void raiseMembershipError(int osError);

    bool m_errorDuringWait = false;
};
