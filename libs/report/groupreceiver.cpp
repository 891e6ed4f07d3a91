#include "report/groupreceiver.h"

#include "report/reportdatagram.h"
#include "report/reportwire.h"

#include <QNetworkDatagram>
#include <QPointer>

#include <cerrno>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// At most this many datagrams are read in one go before the event loop runs
// again, so a flood cannot hold a window's thread.
constexpr int kDatagramsPerTurn = 256;

// What the system may hold for the receiver while it does not read: a board
// paused by a busy computer, a dialog or a debugger. Each queued datagram
// costs the buffer far more than its bytes. Measured on Linux 6 over
// loopback: a datagram of up to about 190 bytes, as most reports are, takes
// 832 bytes of it, a longer one 1,280. The default buffer
// (net.core.rmem_default, 212,992 bytes) holds 256 reports: with the board
// paused while 300 arrived, the last 44 were dropped, and of 300 datagrams
// of 200 bytes only 166 were kept. The system doubles what is asked for, so
// 4 MiB gives 8 MiB: about 10,000 reports, several minutes of a classroom,
// memory spent only while reports wait. SO_RCVBUFFORCE grants that to root
// (or CAP_NET_ADMIN); for anyone else SO_RCVBUF is capped at
// net.core.rmem_max, 212,992 bytes unless raised, which still doubles the
// default to 512 reports. Whatever does not fit is counted (systemDropped()).
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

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
    , m_group(groupAddressFor(programId))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &GroupReceiver::readPending);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &GroupReceiver::tryToListen);
}

bool GroupReceiver::start()
{
    if (m_group.protocol() != QAbstractSocket::IPv4Protocol || !m_group.isMulticast()) {
        // No network can change this, so there is nothing to try again.
        m_error = tr("\"%1\" gives no multicast group address.").arg(m_programId);
        return false;
    }
    if (!m_retry.isActive())
        m_retry.start();
    const QPointer<GroupReceiver> self(this);
    tryToListen();
    return self && m_joined;
}

void GroupReceiver::stop()
{
    m_retry.stop();
    const QPointer<GroupReceiver> self(this);
    if (m_bound)
        closeSocket();
    if (!self)
        return;
    m_error.clear();
    setListening(false);
}

// Every step that already holds is kept, so this serves both to start
// and, on the timer, to see that the receiver still hears its group.
void GroupReceiver::tryToListen()
{
    if (!m_bound && !bindSocket()) {
        setListening(false);
        return;
    }
    const QPointer<GroupReceiver> self(this);
    countSystemDrops();
    if (self)
        joinGroup();
}

bool GroupReceiver::bindSocket()
{
    if (m_socket.bind(m_group, quint16(kTallyportPort), QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        m_bound = true;
        m_lastDropCounter = 0;
        enlargeReceiveBuffer();
        return true;
    }
    QString reason;
    switch (m_socket.error()) {
    case QAbstractSocket::AddressInUseError:
        reason = tr("another program on this computer holds it; close that program");
        break;
    case QAbstractSocket::SocketAccessError:
        reason = tr("this user may not listen on it");
        break;
    default:
        reason = m_socket.errorString();
        break;
    }
    m_error = tr("cannot listen on port %1: %2").arg(kTallyportPort).arg(reason);
    m_socket.close();
    return false;
}

void GroupReceiver::enlargeReceiveBuffer()
{
    const int descriptor = int(m_socket.socketDescriptor());
    const int bytes = kReceiveBufferBytes;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// Joined here with the system's call rather than Qt's, which reports a
// missing network as "Unknown error": the cause decides what the teacher is
// told. Asking again for a membership that still holds is how the timer
// checks it: the system answers EADDRINUSE. A network that went away took
// the membership with it, and the one that came back is joined anew.
void GroupReceiver::joinGroup()
{
    ip_mreqn request = {};
    request.imr_multiaddr.s_addr = htonl(m_group.toIPv4Address());
    request.imr_address.s_addr = htonl(INADDR_ANY);
    request.imr_ifindex = 0; // the interface the system routes the group to
    const int descriptor = int(m_socket.socketDescriptor());
    if (::setsockopt(descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0 || errno == EADDRINUSE) {
        setListening(true);
        return;
    }
    const int cause = errno;
    switch (cause) {
    case ENODEV:
    case ENETUNREACH:
    case EADDRNOTAVAIL:
        m_error = tr("this computer has no network that carries multicast yet: connect it to the "
                     "classroom's network");
        break;
    case ENOBUFS:
        m_error = tr("this computer already listens to as many multicast groups as it allows; close other "
                     "listening programs or raise /proc/sys/net/ipv4/igmp_max_memberships");
        break;
    default:
        m_error = tr("the system refuses to join group %1: %2").arg(m_group.toString(), qt_error_string(cause));
        break;
    }
    setListening(false);
}

void GroupReceiver::closeSocket()
{
    const QPointer<GroupReceiver> self(this);
    countSystemDrops();
    if (!self)
        return;
    m_droppedBefore += m_droppedNow;
    m_droppedNow = 0;
    m_lastDropCounter = 0;
    // Closing leaves the group too.
    m_socket.close();
    m_bound = false;
}

void GroupReceiver::setListening(bool listening)
{
    if (listening)
        m_error.clear();
    if (m_joined == listening)
        return;
    m_joined = listening;
    emit listeningChanged(listening);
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
            m_lastReportAt = QDateTime::currentDateTime();
            m_lastReportFrom = computer;
            emit reportReceived(*verdict.report, computer, m_lastReportAt);
        } else {
            ++m_refused;
            emit datagramRefused(verdict.refusal, computer);
        }
        // Whoever heard the report may have closed this receiver.
        if (!self)
            return;
    }
    // A turn of reading is when drops show: the queue was full until now.
    countSystemDrops();
}

void GroupReceiver::readEverything()
{
    const QPointer<GroupReceiver> self(this);
    // The socket holds at most its buffer's worth; the bound only guards
    // against a sender faster than this loop.
    for (int turn = 0; turn < 100 && m_bound && m_socket.hasPendingDatagrams(); ++turn) {
        readPending();
        if (!self)
            return;
    }
}

// The system's own count of this socket's drops, asked with SO_MEMINFO after
// each turn of reading and on the retry timer. It is exact and current for
// this one socket, one call without parsing. Two other ways were weighed:
// SO_RXQ_OVFL tells the count only with the next datagram that fits, so
// drops after the last one (a flood, then silence) would stay unknown, and it
// means reading with recvmsg instead of Qt; the drops column of
// /proc/self/net/udp is current too, but means reading and parsing a line for
// every UDP socket on the computer after every turn.
void GroupReceiver::countSystemDrops()
{
    if (!m_bound)
        return;
    quint32 info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (::getsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_MEMINFO, info, &length) != 0
        || length < socklen_t((SK_MEMINFO_DROPS + 1) * sizeof(quint32)))
        return;
    // The system's counter is 32 bits and may wrap; the difference does not.
    const quint32 grown = info[SK_MEMINFO_DROPS] - m_lastDropCounter;
    m_lastDropCounter = info[SK_MEMINFO_DROPS];
    if (grown == 0)
        return;
    m_droppedNow += grown;
    emit systemDropsChanged(systemDropped());
}
