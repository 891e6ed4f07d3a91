/*
 * Defines a socket() that takes the place of the C library's; it counts IPv4 datagram sockets in
 * an atomic and then calls the next socket() definition.
 */
#include "socketcounter.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {
std::atomic<int> udpSockets{0};
}

extern "C" int socket(int domain, int type, int protocol)
{
    using SocketCall = int (*)(int, int, int);
    // The lookup runs once, on the first call.
    static const auto next = reinterpret_cast<SocketCall>(::dlsym(RTLD_NEXT, "socket"));
    // The type carries SOCK_CLOEXEC and SOCK_NONBLOCK besides the kind.
    if (domain == AF_INET && (type & 0xf) == SOCK_DGRAM)
        ++udpSockets;
    return next(domain, type, protocol);
}

int udpSocketsOpened()
{
    return udpSockets.load();
}
