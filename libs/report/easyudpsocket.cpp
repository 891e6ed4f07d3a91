#include "report/easyudpsocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <optional>

// An incomplete message is always shorter than its declared length, so once
// the complete messages are taken a sender's buffer stays within the bound.
static_assert(kLargestMessage <= EasyUDPSocket::kLargestSenderBuffer);

namespace {

constexpr std::int32_t kNoWait = -1;

// Reads text made of four dot-separated decimal numbers, each 0 to 255 and an
// empty number counting as 0, the way isClassDAddress reads a group address.
// The system's own parsers would take a leading zero for octal.
std::optional<quint32> dottedDecimal(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        int value = 0;
        for (const QChar ch : part) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
            value = std::min(value * 10 + (ch.unicode() - '0'), 1000);
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return address;
}

QString dottedSender(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 v4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(v4).toString() : address.toString();
}

QAbstractSocket::SocketError membershipError(int osError)
{
    switch (osError) {
    case EADDRNOTAVAIL:
        return QAbstractSocket::SocketAddressNotAvailableError;
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    case ENODEV:
    case ENETUNREACH:
    case ENETDOWN:
        return QAbstractSocket::NetworkError;
    default:
        return QAbstractSocket::UnknownSocketError;
    }
}

} // namespace

EasyUDPSocket::EasyUDPSocket(QObject *parent)
    : QUdpSocket(parent)
    , mHashBins(kGroupHashBins)
    , mWaitForThisCommand(kNoWait)
{
    connect(this, &QUdpSocket::readyRead, this, &EasyUDPSocket::Event_DataAvailable);
    connect(this, &QAbstractSocket::errorOccurred, this, &EasyUDPSocket::Event_Error);
}

qint64 EasyUDPSocket::readData(char *, qint64)
{
    setErrorString(QString::fromLatin1(kReadRefused));
    return -1;
}

qint64 EasyUDPSocket::readLineData(char *, qint64)
{
    setErrorString(QString::fromLatin1(kReadRefused));
    return -1;
}

qint64 EasyUDPSocket::skipData(qint64)
{
    setErrorString(QString::fromLatin1(kReadRefused));
    return -1;
}

qint64 EasyUDPSocket::writeData(const char *, qint64)
{
    setErrorString(QString::fromLatin1(kWriteRefused));
    return -1;
}

void EasyUDPSocket::Bind(int port)
{
    const bool portInRange = port >= 0 && port <= 0xFFFF;
    // Other programs on this machine (the collector, a second copy of this
    // program) listen on the same port; sharing it lets all of them receive.
    if (!portInRange || !bind(QHostAddress::AnyIPv4, quint16(port), ShareAddress | ReuseAddressHint)) {
        if (!portInRange) {
            setSocketError(QAbstractSocket::UnsupportedSocketOperationError);
            setErrorString(tr("The port %1 is out of range.").arg(port));
        }
        emit Error(int(error()));
    }
    // A collector on this very computer hears the report only with loopback
    // on. Both settings are tried even after a failed bind, where they have
    // no socket to act on.
    setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
}

void EasyUDPSocket::Register(const QString &group)
{
    if (!isBound())
        return;
    errno = 0;
    if (!joinMulticastGroup(toHostAddress(HashGroupNameToIP(group))))
        raiseMembershipError(errno);
}

void EasyUDPSocket::Unregister(const QString &group)
{
    if (!isBound())
        return;
    errno = 0;
    if (!leaveMulticastGroup(toHostAddress(HashGroupNameToIP(group))))
        raiseMembershipError(errno);
}

void EasyUDPSocket::raiseMembershipError(int osError)
{
    // QUdpSocket reports a failed join or leave only through its result and
    // leaves error() as it was; record the reason on the socket so error()
    // and errorString() describe this failure and not an older one.
    setSocketError(membershipError(osError));
    setErrorString(osError != 0 ? qt_error_string(osError) : tr("Unknown error"));
    emit Error(int(error()));
}

void EasyUDPSocket::SendMessageToGroup(const QString &group, int command, const QByteArray &data)
{
    if (!isBound())
        return;
    sendPacket(toHostAddress(HashGroupNameToIP(group)), command, data);
}

void EasyUDPSocket::SendMessageToIndividual(const QString &address, int command, const QByteArray &data)
{
    if (!isBound())
        return;
    sendPacket(toHostAddress(address), command, data);
}

void EasyUDPSocket::sendPacket(const QHostAddress &address, int command, const QByteArray &data)
{
    // One datagram per message. The write hands the datagram to the system
    // before it returns, so closing the socket right after loses nothing.
    // A failed write shows in error(); the message is lost, as any datagram
    // may be.
    QUdpSocket::writeDatagram(CreatePacket(command, data), address, localPort());
}

QByteArray EasyUDPSocket::WaitForMessage(int command, QString &from)
{
    if (!isBound())
        return {};
    mWaitForThisCommand = command;
    mCommandResponse.clear();
    mMessageFrom.clear();
    m_errorDuringWait = false;
    const QPointer<EasyUDPSocket> self(this);
    for (;;) {
        if (!mCommandResponse.isEmpty()) {
            mWaitForThisCommand = kNoWait;
            from = mMessageFrom;
            return mCommandResponse;
        }
        // Take what is queued now, then let the event loop run until
        // something happens; the socket's notifier wakes it when a datagram
        // arrives, so the wait does not spin.
        Event_DataAvailable();
        if (!self)
            return {};
        if (m_errorDuringWait || !isBound()) {
            mWaitForThisCommand = kNoWait;
            return {};
        }
        if (mCommandResponse.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self)
            return {};
    }
}

void EasyUDPSocket::Event_DataAvailable()
{
    const QPointer<EasyUDPSocket> self(this);
    while (self && isValid() && hasPendingDatagrams()) {
        const QNetworkDatagram datagram = QUdpSocket::receiveDatagram();
        // A failed read leaves the datagram queued; trying again would spin.
        if (!datagram.isValid())
            break;
        AppendDatagram(dottedSender(datagram.senderAddress()), datagram.data());
    }
    if (self)
        ProcessData();
}

void EasyUDPSocket::Event_Error(QAbstractSocket::SocketError)
{
    m_errorDuringWait = true;
}

void EasyUDPSocket::AppendDatagram(const QString &from, const QByteArray &bytes)
{
    QByteArray &buffer = mBuffers[from];
    buffer.append(bytes);
    // All datagrams queued at one moment are read before the scan. When a
    // sender floods, take its messages out at once instead of letting its
    // buffer pile up.
    if (buffer.size() > kLargestSenderBuffer)
        ProcessData();
}

void EasyUDPSocket::ProcessData()
{
    const QPointer<EasyUDPSocket> self(this);
    bool tookAny = true;
    while (tookAny) {
        tookAny = false;
        const QStringList senders = mBuffers.keys();
        for (const QString &from : senders) {
            const bool took = CheckForSingleMessage(from);
            // A receiver of the message may have destroyed this socket.
            if (!self)
                return;
            tookAny = tookAny || took;
        }
    }
}

bool EasyUDPSocket::CheckForSingleMessage(const QString &from)
{
    const auto it = mBuffers.find(from);
    if (it == mBuffers.end())
        return false;
    QByteArray &buffer = *it;
    if (buffer.size() < kMessageHeaderSize)
        return false;
    const auto total = qFromBigEndian<std::int32_t>(buffer.constData());
    if (total < kMessageHeaderSize || total > kLargestMessage) {
        // No message is shorter than its header or longer than a datagram:
        // waiting for more bytes would loop on this header or hold memory for
        // ever. Nothing after it can be framed, so the buffer goes.
        buffer.clear();
        return false;
    }
    if (buffer.size() < total)
        return false;
    const auto command = qFromBigEndian<std::int32_t>(buffer.constData() + 4);
    const QByteArray payload = buffer.mid(kMessageHeaderSize, total - kMessageHeaderSize);
    buffer.remove(0, total);

    // The message is out of the buffer before anyone hears of it: a receiver
    // that runs the event loop runs this scan again and must not get the
    // same message twice.
    if (WaitingForThisMessage(command)) {
        mCommandResponse = payload;
        mMessageFrom = from;
    } else if (mWaitForThisCommand == kNoWait) {
        emit ReceivedMessage(from, command, payload);
    }
    return true;
}

bool EasyUDPSocket::WaitingForThisMessage(int command) const
{
    return mWaitForThisCommand != kNoWait && command == mWaitForThisCommand;
}

QByteArray EasyUDPSocket::CreatePacket(int command, const QByteArray &data)
{
    QByteArray packet(kMessageHeaderSize + data.size(), Qt::Uninitialized);
    qToBigEndian<std::int32_t>(std::int32_t(kMessageHeaderSize + data.size()), packet.data());
    qToBigEndian<std::int32_t>(command, packet.data() + 4);
    std::copy(data.cbegin(), data.cend(), packet.begin() + kMessageHeaderSize);
    return packet;
}

QString EasyUDPSocket::HashGroupNameToIP(const QString &group) const
{
    return groupAddressFor(group, mHashBins);
}

QHostAddress EasyUDPSocket::toHostAddress(const QString &text)
{
    if (const std::optional<quint32> address = dottedDecimal(text))
        return QHostAddress(*address);
    return QHostAddress(text);
}
