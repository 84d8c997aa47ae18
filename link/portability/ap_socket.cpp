/*
 * Implements the ap_socket C interface over POSIX IPv4 sockets: TCP clients and servers, UDP with
 * sender filtering and a newest-datagram read, multicast, address conversion and interface lookup.
 * Each handle is a heap record holding a descriptor, its open flags, a read set and prev/next
 * links. A TCP server record heads a doubly linked list of its accepted connections, and its read
 * set holds the descriptors that select() waits on. Times are in microseconds, and addresses are
 * in host byte order. Results: 0 or a byte count on success, -1 on time-out or nothing found, -2
 * on error, -21 for a new connection, -22 when the peer closed, and -3 for a datagram that filled
 * the buffer.
 */
#include "ap_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace {

// Under a flood the newest-datagram rule must still return: after this many
// further datagrams the newest one read so far is taken (a socket's default
// receive buffer holds about this many frames of tracking data).
constexpr int kMaxDrain = 64;

// Opens a socket whose descriptor fits the descriptor sets and is never 0.
int openDescriptor(int type)
{
    // When the first socket gets descriptor 0, it is left open so that descriptor 0 stays taken.
    int fd = ::socket(AF_INET, type, 0);
    if (fd == 0) {
        // Keep descriptor 0 occupied so that it is not handed out again.
        fd = ::socket(AF_INET, type, 0);
    }
    if (fd < 0)
        return -1;
    // FD_SET on a descriptor at or above FD_SETSIZE would write outside the fd_set, so such
    // sockets are refused.
    if (fd >= FD_SETSIZE) {
        ::close(fd);
        return -1;
    }
    return fd;
}

ap_socket *newRecord(int fd, uint16_t flags)
{
    // nothrow: a failed allocation yields null, which the callers turn into -2 after closing the
    // descriptor.
    ap_socket *s = new (std::nothrow) ap_socket;
    if (!s)
        return nullptr;
    s->descriptor = fd;
    s->flags = flags;
    FD_ZERO(&s->readset);
    FD_SET(fd, &s->readset);
    s->prev = nullptr;
    s->next = nullptr;
    return s;
}

struct timeval toTimeval(int64_t us)
{
    // A negative remainder becomes a zero time-out, so select() just polls; 2500000 us gives 2 s
    // and 500000 us.
    if (us < 0)
        us = 0;
    struct timeval tv;
    tv.tv_sec = static_cast<time_t>(us / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(us % 1000000);
    return tv;
}

int64_t nowUs()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// select() on a copy of `set` (read or write), retrying after signals with the
// time that is left. 1 ready (the ready set in *out), 0 time-out, -1 error.
int waitSet(const fd_set *set, int maxfd, int64_t us, bool forWrite, fd_set *out)
{
    // The deadline is fixed once, so each retry after a signal waits only for the time that is
    // left.
    int64_t deadline = nowUs() + std::max<int64_t>(us, 0);
    for (;;) {
        // select() overwrites the set it is given, so each round works on a fresh copy.
        fd_set work = *set;
        struct timeval tv = toTimeval(deadline - nowUs());
        int rc = ::select(maxfd + 1, forWrite ? nullptr : &work, forWrite ? &work : nullptr,
                          nullptr, &tv);
        if (rc > 0) {
            if (out)
                *out = work;
            return 1;
        }
        if (rc == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        // A signal that arrives after the deadline counts as a time-out, not as an error.
        if (nowUs() >= deadline)
            return 0;
    }
}

int waitOne(int fd, int64_t us, bool forWrite)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    return waitSet(&set, fd, us, forWrite, nullptr);
}

sockaddr_in makeAddr(uint32_t address, uint16_t port)
{
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// Gives the caller a record for fd, or closes fd: 0 or -2.
int handOut(int fd, uint16_t flags, ap_socket **sock)
{
    ap_socket *s = newRecord(fd, flags);
    if (!s) {
        ::close(fd);
        return -2;
    }
    *sock = s;
    return 0;
}

// Binds to all interfaces, on an ephemeral port when the flags ask for it.
bool bindAll(int fd, uint16_t port, uint16_t flags)
{
    // The ephemeral flag binds port 0, so the system picks the port; ap_ip_getsockaddr can read it
    // afterwards.
    sockaddr_in sa = makeAddr(INADDR_ANY, (flags & AP_OPEN_EPHEMERAL) ? 0 : port);
    return ::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
}

int closeRecord(ap_socket *s)
{
    // The record is deleted even when close() fails; the caller then sees -2.
    int rc = ::close(s->descriptor) == 0 ? 0 : -2;
    delete s;
    return rc;
}

// One datagram from a socket that is known to be readable. Further waiting
// datagrams (newest rule) are read without a wait: MSG_DONTWAIT answers
// EAGAIN when none is left.
int udpReceiveReady(ap_socket *s, void *buffer, int size, uint32_t *address, uint16_t *port,
                    int flags)
{
    const int fd = s->descriptor;
    // Filtering needs the address pointer: on entry it holds the wanted sender, and on return it
    // holds the sender of the kept datagram.
    const bool onlyFrom = (flags & AP_RECV_ONLY_FROM) && address;
    const uint32_t wanted = onlyFrom ? *address : 0;
    bool have = false;
    ssize_t count = 0;
    sockaddr_in sender;
    memset(&sender, 0, sizeof sender);

    // Up to kMaxDrain + 1 reads. Round 0 may block because the socket is known to be readable;
    // later rounds never block. With AP_RECV_NEWEST, each accepted read overwrites the buffer, so
    // the last one wins.
    for (int round = 0; round <= kMaxDrain; ++round) {
        const int noWait = round > 0 ? MSG_DONTWAIT : 0;
        // Look at the sender first only when a kept datagram could be overwritten.
        if (onlyFrom && have) {
            sockaddr_in peek;
            socklen_t len = sizeof peek;
            char c;
            ssize_t p = ::recvfrom(fd, &c, 1, MSG_PEEK | noWait,
                                   reinterpret_cast<sockaddr *>(&peek), &len);
            if (p < 0) {
                // EAGAIN after round 0 only means the queue is empty, so what was kept is
                // returned.
                if (round > 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                return -2;
            }
            if (peek.sin_family != AF_INET || ntohl(peek.sin_addr.s_addr) != wanted) {
                ::recv(fd, &c, 1, MSG_DONTWAIT); // drop the foreign datagram
                continue;
            }
        }
        sockaddr_in from;
        socklen_t len = sizeof from;
        ssize_t got = ::recvfrom(fd, buffer, static_cast<size_t>(size), noWait,
                                 reinterpret_cast<sockaddr *>(&from), &len);
        if (got < 0) {
            if (round > 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            return -2;
        }
        // A sender that is not IPv4 is treated as an error, even when a datagram was kept earlier.
        if (from.sin_family != AF_INET)
            return -2;
        // No datagram was kept yet (have is false), so overwriting the buffer lost nothing.
        if (onlyFrom && ntohl(from.sin_addr.s_addr) != wanted)
            continue; // foreign, and nothing kept was lost
        sender = from;
        have = true;
        count = got;
        if (!(flags & AP_RECV_NEWEST))
            break;
    }
    // Every datagram read came from a foreign sender: -1, the same as a time-out.
    if (!have)
        return -1;
    if (address)
        *address = ntohl(sender.sin_addr.s_addr);
    if (port)
        *port = ntohs(sender.sin_port);
    // A datagram as long as the buffer may have been cut: with size 100, a 100-byte datagram gives
    // -3 unless AP_RECV_FULL_OK, while 99 bytes give 99.
    if ((flags & AP_RECV_FULL_OK) || count < size)
        return static_cast<int>(count);
    return -3;
}

// Sends one TCP segment or, with a destination, one datagram. A socket that
// is writable now needs no wait: try first, wait up to us only when full.
int sendWhenWritable(int fd, const void *data, int length, const sockaddr_in *to, int64_t us)
{
    auto once = [&](int extraFlags) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error result rather than a SIGPIPE.
        const int flags = MSG_NOSIGNAL | extraFlags;
        return to ? ::sendto(fd, data, static_cast<size_t>(length), flags,
                             reinterpret_cast<const sockaddr *>(to), sizeof *to)
                  : ::send(fd, data, static_cast<size_t>(length), flags);
    };
    ssize_t sent = once(MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Waits for writability only after a full buffer answered EAGAIN, then sends once more
        // with blocking allowed. A time-out gives -1.
        const int w = waitOne(fd, us, true);
        if (w == 0)
            return -1;
        if (w < 0)
            return -2;
        sent = once(0);
    }
    // A partial send counts as failure (-2); nothing is retried.
    return sent == length ? 0 : -2;
}

bool readIfaceHw(int querySocket, const char *name, unsigned char *hwaddr)
{
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    // The name is cut to IFNAMSIZ - 1 characters and terminated before the ioctl; 6 bytes of
    // hardware address are copied out.
    size_t n = strnlen(name, IFNAMSIZ - 1);
    memcpy(ifr.ifr_name, name, n);
    ifr.ifr_name[n] = '\0';
    if (::ioctl(querySocket, SIOCGIFHWADDR, &ifr) != 0)
        return false;
    memcpy(hwaddr, ifr.ifr_hwaddr.sa_data, 6);
    return true;
}

bool usableIface(const struct ifaddrs *ifa)
{
    // Only interfaces that are up, not loopback, and have an IPv4 address and a netmask are
    // considered.
    return ifa->ifa_addr && ifa->ifa_netmask && ifa->ifa_addr->sa_family == AF_INET
           && (ifa->ifa_flags & IFF_UP) && !(ifa->ifa_flags & IFF_LOOPBACK);
}

uint32_t ipOf(const sockaddr *sa)
{
    return ntohl(reinterpret_cast<const sockaddr_in *>(sa)->sin_addr.s_addr);
}

// Walks the usable interfaces; `pick` says which one is wanted.
template <typename Pick>
int findIface(uint32_t *address, uint32_t *broadcast, uint32_t *netmask, unsigned char *hwaddr,
              int notFound, Pick pick)
{
    int query = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (query < 0)
        return -11;
    struct ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) {
        ::close(query);
        return -11;
    }
    // notFound comes from the caller, which lets the public functions keep their own not-found
    // codes (1 or -1).
    int rc = notFound;
    for (struct ifaddrs *ifa = list; ifa; ifa = ifa->ifa_next) {
        // Short-circuit order matters: pick is called only for usable interfaces, so a counting
        // pick counts only those.
        if (!usableIface(ifa) || !pick(ipOf(ifa->ifa_addr), ipOf(ifa->ifa_netmask)))
            continue;
        if (address)
            *address = ipOf(ifa->ifa_addr);
        if (broadcast)
            *broadcast = ((ifa->ifa_flags & IFF_BROADCAST) && ifa->ifa_broadaddr)
                             ? ipOf(ifa->ifa_broadaddr) : 0;
        if (netmask)
            *netmask = ipOf(ifa->ifa_netmask);
        rc = 0;
        // The first match ends the search. A failed hardware-address read gives -12, but the
        // address outputs are already written by then.
        if (hwaddr && !readIfaceHw(query, ifa->ifa_name, hwaddr))
            rc = -12;
        break;
    }
    ::freeifaddrs(list);
    ::close(query);
    return rc;
}

} // namespace

extern "C" {

// ---- TCP ----

int ap_tcp_client_init(ap_socket **sock, uint32_t address, uint16_t port)
{
    if (!sock)
        return -2;
    int fd = openDescriptor(SOCK_STREAM);
    if (fd < 0)
        return -2;
    sockaddr_in sa = makeAddr(address, port);
    int rc;
    do {
        // connect() has no time-out here; it is only repeated when a signal interrupts it.
        rc = ::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -2;
    }
    // Flags 0: a client record has no list and no open options.
    return handOut(fd, 0, sock);
}

int ap_tcp_send(ap_socket *sock, const void *data, int length, int64_t us)
{
    // Zero length with null data is accepted and sends an empty segment.
    if (!sock || (!data && length > 0) || length < 0)
        return -2;
    return sendWhenWritable(sock->descriptor, data, length, nullptr, us);
}

int ap_tcp_receive(ap_socket *sock, void *buffer, int size, int64_t us)
{
    if (!sock || !buffer || size <= 0)
        return -2;
    int w = waitOne(sock->descriptor, us, false);
    if (w == 0)
        return -1;
    if (w < 0)
        return -2;
    ssize_t got = ::recv(sock->descriptor, buffer, static_cast<size_t>(size), 0);
    // 0 bytes from recv() means the peer closed in order: -22. A positive result may be shorter
    // than size.
    if (got == 0)
        return -22;
    if (got < 0)
        return -2;
    return static_cast<int>(got);
}

int ap_tcp_exit(ap_socket *sock)
{
    if (!sock)
        return -2;
    // A non-null prev marks an accepted connection; the server and client records themselves keep
    // prev null.
    if (sock->prev) {
        // An accepted connection: unlink it from its server.
        ap_socket *server = sock->prev;
        // Walks back to the list head, the server, whose read set has to change.
        while (server->prev)
            server = server->prev;
        sock->prev->next = sock->next;
        if (sock->next)
            sock->next->prev = sock->prev;
        FD_CLR(sock->descriptor, &server->readset);
        // With its last connection gone, the server listens again; accept removes the listening
        // descriptor unless AP_OPEN_BROADCAST is set.
        if (!server->next)
            FD_SET(server->descriptor, &server->readset);
        return closeRecord(sock);
    }
    // A server or client record: every connection still linked is closed first, then the record
    // itself. A failing close still lets the others run, but the result becomes -2.
    int rc = 0;
    ap_socket *c = sock->next;
    while (c) {
        ap_socket *older = c->next;
        if (closeRecord(c) != 0)
            rc = -2;
        c = older;
    }
    if (closeRecord(sock) != 0)
        rc = -2;
    return rc;
}

int ap_tcp_server_init(ap_socket **sock, uint16_t port, uint16_t flags)
{
    if (!sock)
        return -2;
    int fd = openDescriptor(SOCK_STREAM);
    if (fd < 0)
        return -2;
    int one = 1;
    // SO_REUSEADDR lets the port be bound again while old connections linger; the backlog is 5.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0
        || !bindAll(fd, port, flags) || ::listen(fd, 5) != 0) {
        ::close(fd);
        return -2;
    }
    return handOut(fd, flags, sock);
}

int ap_tcp_server_receive(ap_socket *server, ap_socket **connection, void *buffer, int size,
                          int64_t us)
{
    if (!server || !connection || !buffer || size <= 0)
        return -2;
    // select() needs the highest descriptor among the server and all its connections.
    int maxfd = server->descriptor;
    for (ap_socket *c = server->next; c; c = c->next)
        maxfd = std::max(maxfd, c->descriptor);
    fd_set ready;
    int w = waitSet(&server->readset, maxfd, us, false, &ready);
    if (w == 0)
        return -1;
    if (w < 0)
        return -2;
    // A pending connection takes precedence over data: it is accepted, pushed to the head of the
    // list and reported as -21 without reading. The caller calls again for data.
    if (FD_ISSET(server->descriptor, &ready)) {
        int fd;
        do {
            fd = ::accept(server->descriptor, nullptr, nullptr);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return -2;
        if (fd >= FD_SETSIZE) {
            ::close(fd);
            return -2;
        }
        ap_socket *c = newRecord(fd, 0);
        if (!c) {
            ::close(fd);
            return -2;
        }
        c->prev = server;
        c->next = server->next;
        if (server->next)
            server->next->prev = c;
        server->next = c;
        FD_SET(fd, &server->readset);
        // Without AP_OPEN_BROADCAST the server stops accepting, so it holds one connection until
        // that one exits.
        if (!(server->flags & AP_OPEN_BROADCAST))
            FD_CLR(server->descriptor, &server->readset);
        *connection = c;
        return -21;
    }
    // With several ready connections, the first in list order is read, which is the newest one
    // accepted.
    ap_socket *c = server->next;
    while (c && !FD_ISSET(c->descriptor, &ready))
        c = c->next;
    if (!c)
        return -2;
    *connection = c;
    ssize_t got = ::recv(c->descriptor, buffer, static_cast<size_t>(size), 0);
    // -22 leaves the closed connection in the list; the caller has to pass it to ap_tcp_exit,
    // which also reopens listening.
    if (got == 0)
        return -22;
    if (got < 0)
        return -2;
    return static_cast<int>(got);
}

int ap_tcp_set_keepalive(ap_socket *sock, int idle_seconds, int probe_count, int interval_seconds)
{
    if (!sock)
        return -2;
    int one = 1;
    int fd = sock->descriptor;
    // The options are set in order, and the first failure returns -2 with the earlier ones already
    // in effect.
    if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one) != 0
        || ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_seconds, sizeof idle_seconds) != 0
        || ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probe_count, sizeof probe_count) != 0
        || ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_seconds,
                        sizeof interval_seconds) != 0)
        return -2;
    return 0;
}

// ---- UDP ----

int ap_udp_init(ap_socket **sock, uint16_t port, uint16_t flags)
{
    if (!sock)
        return -2;
    int fd = openDescriptor(SOCK_DGRAM);
    if (fd < 0)
        return -2;
    int one = 1;
    // Address reuse on a port the system picks (ephemeral, or on the first
    // send of an unbound socket) would let it hand out a port another reusing
    // socket already holds, and datagrams meant for one of them would reach
    // the other: reuse is allowed on a fixed port only.
    const bool ephemeral = flags & AP_OPEN_EPHEMERAL;
    const bool fixedPort = !ephemeral && port != 0;
    // The broadcast flag enables sending to broadcast addresses; either failing option closes the
    // descriptor.
    if (((flags & AP_OPEN_BROADCAST)
         && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
        || (fixedPort && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)) {
        ::close(fd);
        return -2;
    }
    // Port 0 without the ephemeral flag: left unbound.
    if ((ephemeral || port != 0) && !bindAll(fd, port, flags)) {
        ::close(fd);
        return -2;
    }
    return handOut(fd, flags, sock);
}

int ap_udp_send(ap_socket *sock, const void *data, int length, uint32_t address, uint16_t port,
                int64_t us)
{
    if (!sock || (!data && length > 0) || length < 0)
        return -2;
    const sockaddr_in to = makeAddr(address, port);
    return sendWhenWritable(sock->descriptor, data, length, &to, us);
}

int ap_udp_receive(ap_socket *sock, void *buffer, int size, int64_t us, int flags)
{
    return ap_udp_receive_from(sock, buffer, size, nullptr, nullptr, us, flags);
}

int ap_udp_receive_from(ap_socket *sock, void *buffer, int size, uint32_t *address,
                        uint16_t *port, int64_t us, int flags)
{
    if (!sock || !buffer || size <= 0)
        return -2;
    // Waits for readability with the time-out, then applies the same read rules as
    // udpReceiveReady.
    int w = waitOne(sock->descriptor, us, false);
    if (w == 0)
        return -1;
    if (w < 0)
        return -2;
    return udpReceiveReady(sock, buffer, size, address, port, flags);
}

int ap_udp_exit(ap_socket *sock)
{
    if (!sock)
        return -2;
    return closeRecord(sock);
}

int ap_udp_receive_multisocket(ap_socket **socks, int count, int *index, void *buffer, int size,
                               int64_t us, int flags)
{
    if (!socks || count <= 0 || !buffer || size <= 0)
        return -2;
    fd_set set;
    FD_ZERO(&set);
    int maxfd = -1;
    for (int i = 0; i < count; ++i) {
        // One null entry rejects the whole call before any waiting.
        if (!socks[i])
            return -2;
        FD_SET(socks[i]->descriptor, &set);
        maxfd = std::max(maxfd, socks[i]->descriptor);
    }
    fd_set ready;
    int w = waitSet(&set, maxfd, us, false, &ready);
    if (w == 0)
        return -1;
    if (w < 0)
        return -2;
    // The lowest ready index wins, so earlier sockets are served first when several are ready.
    // Sender filtering is masked out because no address is passed.
    for (int i = 0; i < count; ++i) {
        if (FD_ISSET(socks[i]->descriptor, &ready)) {
            if (index)
                *index = i;
            return udpReceiveReady(socks[i], buffer, size, nullptr, nullptr,
                                   flags & ~AP_RECV_ONLY_FROM);
        }
    }
    return -2;
}

int ap_udp_setmulticast(ap_socket *sock, int ttl, int loop)
{
    if (!sock)
        return -2;
    // TTL 0 leaves the current TTL; other values are cut to one byte, so 300 becomes 44.
    if (ttl != 0) {
        unsigned char t = static_cast<unsigned char>(ttl);
        if (::setsockopt(sock->descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &t, sizeof t) != 0)
            return -2;
    }
    // -1 leaves loopback unchanged; any other non-zero value enables it.
    if (loop != -1) {
        unsigned char l = loop != 0 ? 1 : 0;
        if (::setsockopt(sock->descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &l, sizeof l) != 0)
            return -2;
    }
    return 0;
}

static int changeGroup(ap_socket *sock, uint32_t group, int option)
{
    if (!sock)
        return -2;
    struct ip_mreq mreq;
    memset(&mreq, 0, sizeof mreq);
    mreq.imr_multiaddr.s_addr = htonl(group);
    // INADDR_ANY leaves the choice of interface for the group to the system.
    mreq.imr_interface.s_addr = htonl(INADDR_ANY);
    return ::setsockopt(sock->descriptor, IPPROTO_IP, option, &mreq, sizeof mreq) == 0 ? 0 : -2;
}

int ap_udp_joingroup(ap_socket *sock, uint32_t group)
{
    return changeGroup(sock, group, IP_ADD_MEMBERSHIP);
}

int ap_udp_dropgroup(ap_socket *sock, uint32_t group)
{
    return changeGroup(sock, group, IP_DROP_MEMBERSHIP);
}

// ---- Addresses and interfaces ----

int ap_ip_dotted2ip(const char *text, uint32_t *address)
{
    struct in_addr in;
    if (!text || ::inet_pton(AF_INET, text, &in) != 1)
        return -1;
    if (address)
        *address = ntohl(in.s_addr);
    return 0;
}

uint32_t ap_ip_name2ip(const char *name)
{
    // 0 stands for failure as well, so an empty name, a failed lookup and no IPv4 result all give
    // 0.
    if (!name || !*name)
        return 0;
    uint32_t ip = 0;
    // Dotted text is taken as it is, without the resolver.
    if (ap_ip_dotted2ip(name, &ip) == 0)
        return ip;
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    struct addrinfo *result = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || !result)
        return 0;
    // The first IPv4 entry of the resolver's list is used.
    for (struct addrinfo *ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            ip = ipOf(ai->ai_addr);
            break;
        }
    }
    ::freeaddrinfo(result);
    return ip;
}

uint32_t ap_ip_num2ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // A part above 255 gives 0; (10, 0, 0, 1) gives 0x0A000001.
    if (a > 255 || b > 255 || c > 255 || d > 255)
        return 0;
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16)
           | (static_cast<uint32_t>(c) << 8) | static_cast<uint32_t>(d);
}

void ap_ip_ip2num(unsigned *a, unsigned *b, unsigned *c, unsigned *d, uint32_t address)
{
    if (a)
        *a = (address >> 24) & 0xFFu;
    if (b)
        *b = (address >> 16) & 0xFFu;
    if (c)
        *c = (address >> 8) & 0xFFu;
    if (d)
        *d = address & 0xFFu;
}

static int addrOf(ap_socket *sock, uint32_t *address, uint16_t *port, bool peer)
{
    if (!sock)
        return -2;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    // peer selects the remote end (getpeername), which fails on an unconnected socket; otherwise
    // the local end.
    int rc = peer ? ::getpeername(sock->descriptor, reinterpret_cast<sockaddr *>(&sa), &len)
                  : ::getsockname(sock->descriptor, reinterpret_cast<sockaddr *>(&sa), &len);
    if (rc != 0 || sa.sin_family != AF_INET)
        return -2;
    if (address)
        *address = ntohl(sa.sin_addr.s_addr);
    if (port)
        *port = ntohs(sa.sin_port);
    return 0;
}

int ap_ip_getsockaddr(ap_socket *sock, uint32_t *address, uint16_t *port)
{
    return addrOf(sock, address, port, false);
}

int ap_ip_getpeeraddr(ap_socket *sock, uint32_t *address, uint16_t *port)
{
    return addrOf(sock, address, port, true);
}

int ap_eth_getsocket(uint32_t *address, uint32_t *broadcast, uint32_t *netmask,
                     unsigned char *hwaddr, int index)
{
    // index counts usable interfaces only, in getifaddrs order. A negative index, or one past the
    // last, gives 1.
    if (index < 0)
        return 1;
    int seen = 0;
    return findIface(address, broadcast, netmask, hwaddr, 1,
                     [&](uint32_t, uint32_t) { return seen++ == index; });
}

int ap_eth_searchsocket(uint32_t *address, uint32_t *broadcast, unsigned char *hwaddr,
                        uint32_t network, uint32_t netmask)
{
    return findIface(address, broadcast, nullptr, hwaddr, -1,
                     [&](uint32_t ip, uint32_t mask) {
                         return mask == netmask && (ip & mask) == network;
                     });
}

} // extern "C"
