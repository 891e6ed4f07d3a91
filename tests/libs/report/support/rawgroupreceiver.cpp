/*
 * Opens a raw IPv4 datagram socket, binds it to the report port, joins one multicast group on the
 * loopback interface, and asks the kernel to attach each datagram's destination address. next()
 * waits with poll, reads one datagram with recvmsg and returns its bytes, source address, source
 * port and destination address. drain() calls next() until one wait times out. A receiver whose
 * setup failed keeps m_fd at -1, and its errno text stays in m_error.
 */
#include "rawgroupreceiver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString addressText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

RawGroupReceiver::RawGroupReceiver(const QString &groupAddress, quint16 port, BindTo bindTo, bool share)
{
    in_addr group = {};
    // inet_pton returns 1 only for a valid dotted IPv4 address; 0 and -1 both end setup here.
    if (::inet_pton(AF_INET, groupAddress.toLatin1().constData(), &group) != 1) {
        m_error = QStringLiteral("not an IPv4 address: ") + groupAddress;
        return;
    }
    // SOCK_CLOEXEC keeps the descriptor out of child processes started later, such as the
    // listener.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const int on = 1;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Binding to the group address makes the kernel drop datagrams to any other destination on
    // this port; INADDR_ANY takes them all.
    local.sin_addr = bindTo == BindTo::Group ? group : in_addr{htonl(INADDR_ANY)};
    ip_mreq membership = {};
    membership.imr_multiaddr = group;
    // Joins on the loopback interface, the only one inside the private namespace.
    membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    // Order matters: SO_REUSEADDR must be set before bind for others to share the port, and
    // IP_PKTINFO must be on before datagrams arrive. The chain stops at the first failure, so
    // errno below belongs to that call.
    const bool ready = (!share || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0)
                       && ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0
                       && ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
                       && ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
    if (!ready) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    m_fd = fd;
}

RawGroupReceiver::~RawGroupReceiver()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<RawGroupReceiver::Datagram> RawGroupReceiver::next(int timeoutMs)
{
    if (m_fd < 0)
        return std::nullopt;
    pollfd waitFor = {m_fd, POLLIN, 0};
    // poll returns 1 when the socket is readable, 0 on timeout and -1 on error; anything but 1
    // means no datagram.
    if (::poll(&waitFor, 1, timeoutMs) != 1)
        return std::nullopt;

    // 70000 bytes is more than the largest IPv4 UDP payload (65507), so no datagram is cut short.
    QByteArray bytes(70000, '\0');
    sockaddr_in source = {};
    iovec buffer = {bytes.data(), std::size_t(bytes.size())};
    // Room for exactly one in_pktinfo control message, aligned as cmsghdr requires.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message = {};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t size = ::recvmsg(m_fd, &message, 0);
    if (size < 0)
        return std::nullopt;
    // Shrinks the 70000-byte buffer to the bytes actually received.
    bytes.resize(size);

    Datagram datagram;
    datagram.bytes = bytes;
    datagram.sourceAddress = addressText(source.sin_addr);
    datagram.sourcePort = ntohs(source.sin_port);
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // memcpy is used because CMSG_DATA need not be aligned for in_pktinfo.
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.destinationAddress = addressText(info.ipi_addr);
        }
    }
    return datagram;
}

QList<RawGroupReceiver::Datagram> RawGroupReceiver::drain(int quietMs)
{
    QList<Datagram> datagrams;
    // Ends at the first wait of quietMs with nothing arriving; a failed receiver returns an empty
    // list at once.
    while (std::optional<Datagram> datagram = next(quietMs))
        datagrams.append(*datagram);
    return datagrams;
}
