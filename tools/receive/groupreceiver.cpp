#include "groupreceiver.h"

#include "collector/easyudpsocket.h"
#include "collector/reportwire.h"

#include <QNetworkDatagram>
#include <QPointer>

namespace {

// Reads the program's own name hash; the socket itself is never opened.
class GroupName : public EasyUDPSocket
{
public:
    using EasyUDPSocket::HashGroupNameToIP;
};

// At most this many datagrams are read in one go before the event loop runs
// again, so a flood cannot hold a window's thread.
constexpr int kDatagramsPerTurn = 256;

QString dottedIPv4(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 v4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

GroupReceiver::GroupReceiver(const QString &programId, QObject *parent)
    : QObject(parent)
    , m_programId(programId)
    , m_group(groupAddressOf(programId))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &GroupReceiver::readPending);
}

QString GroupReceiver::groupAddressOf(const QString &programId)
{
    return GroupName().HashGroupNameToIP(programId);
}

bool GroupReceiver::start()
{
    if (m_joined)
        return true;
    m_error.clear();
    if (m_group.protocol() != QAbstractSocket::IPv4Protocol || !m_group.isMulticast()) {
        m_error = tr("\"%1\" gives no multicast group address.").arg(m_programId);
        return false;
    }
    if (!m_socket.bind(m_group, quint16(kTallyportPort), QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        m_error = tr("cannot listen on port %1: %2").arg(kTallyportPort).arg(m_socket.errorString());
        m_socket.close();
        return false;
    }
    if (!m_socket.joinMulticastGroup(m_group)) {
        m_error = tr("cannot join group %1: %2").arg(m_group.toString(), m_socket.errorString());
        m_socket.close();
        return false;
    }
    m_joined = true;
    return true;
}

void GroupReceiver::stop()
{
    if (m_joined)
        m_socket.leaveMulticastGroup(m_group);
    m_joined = false;
    m_socket.close();
}

void GroupReceiver::readPending()
{
    const QPointer<GroupReceiver> self(this);
    // At most one turn's worth here, so a flood cannot hold a window's
    // thread. What is left makes Qt's socket notifier fire again on the next
    // turn: each read turns it back on. (Reading the rest from a timer of
    // our own raced with that notifier: when the timer had emptied the
    // queue, a stale notification found nothing to read and Qt switched the
    // notifier off for good, and the receiver went deaf.)
    for (int i = 0; i < kDatagramsPerTurn && m_socket.hasPendingDatagrams(); ++i) {
        // One more byte than the largest report: a longer datagram arrives
        // cut, its header then disagrees with its size and it is refused,
        // without ever holding more than this.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(ReportDatagram::kLargestDatagram + 1);
        if (!datagram.isValid())
            break;
        const QString computer = dottedIPv4(datagram.senderAddress());
        const QHostAddress destination = datagram.destinationAddress();
        DatagramVerdict verdict;
        if (!destination.isNull() && !destination.isEqual(m_group, QHostAddress::ConvertV4MappedToIPv4))
            verdict.refusal = Refusal::NotForThisGroup;
        else
            verdict = ReportDatagram::read(datagram.data());
        if (verdict.report) {
            emit reportReceived(*verdict.report, computer, QDateTime::currentDateTime());
        } else {
            ++m_refused;
            emit datagramRefused(verdict.refusal, computer);
        }
        // Whoever heard the report may have closed this receiver.
        if (!self)
            return;
    }
}
