/*
 * Resolves a candidate's name to an IPv4 address and exchanges NUL-terminated text datagrams with
 * it on the command port. resolve and setLookup share one lookup function under a mutex. Each
 * CandidateLink opens its own ephemeral, broadcast-capable UDP socket in its constructor, but only
 * when destinationAllowed passes, and closes it in its destructor. query needs that socket open.
 */
#include "CandidateLink.h"

#include "ap_socket.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace {

QMutex lookupMutex;
CandidateLink::Lookup lookupOverride;

} // namespace

uint32_t CandidateLink::resolve(const QString &text)
{
    const QByteArray name = text.toLatin1();
    CandidateLink::Lookup lookup;
    {
        // The function is copied under the lock and called outside it, so a slow lookup never
        // holds the mutex.
        QMutexLocker lock(&lookupMutex);
        lookup = lookupOverride;
    }
    return lookup ? lookup(name.constData()) : ap_ip_name2ip(name.constData());
}

void CandidateLink::setLookup(const Lookup &lookup)
{
    QMutexLocker lock(&lookupMutex);
    lookupOverride = lookup;
}

bool CandidateLink::destinationAllowed(uint32_t address)
{
    if (!qEnvironmentVariableIsSet("ORVENA2_NET_INTERFACES"))
        return true;
    // Only 127.x.x.x passes, because the top byte must be 127: 0x7F000001 is kept and 0xC0A80001
    // is refused.
    return (address & 0xFF000000u) == 0x7F000000u;
}

CandidateLink::CandidateLink(uint32_t address) : address_(address)
{
    ap_socket *s = nullptr;
    if (destinationAllowed(address)
        && ap_udp_init(&s, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL) == 0)
        socket_ = s;
}

CandidateLink::~CandidateLink()
{
    if (socket_)
        ap_udp_exit(socket_);
}

bool CandidateLink::query(const char *text, QByteArray *reply)
{
    if (!socket_)
        return false;
    if (ap_udp_send(socket_, text, int(std::strlen(text)) + 1, address_, kPort, 100000) != 0)
        return false;
    char buffer[kReplyLimit];
    uint32_t from = 0;
    uint16_t port = 0;
    const int n = ap_udp_receive_from(socket_, buffer, int(sizeof buffer), &from, &port, 500000, 0);
    // A reply from any other host is not waited past, so one stray datagram fails the whole query.
    if (n <= 0 || from != address_)
        return false;
    // The text ends at its NUL; without one, the last byte stands for it.
    const char *nul = static_cast<const char *>(std::memchr(buffer, 0, size_t(n)));
    *reply = QByteArray(buffer, nul ? int(nul - buffer) : n - 1);
    return true;
}
