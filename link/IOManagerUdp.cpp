/*
 * Sends each command as one NUL-terminated UDP datagram to the destination set by set_destination,
 * then waits for one datagram back and records who sent it. In receive-only mode the send is
 * skipped and each command just takes the next datagram. After send_broadcast, repeated commands
 * can therefore collect the answers one at a time, and get_last_received tells which sender each
 * came from. Both the send and the receive wait are derived from the next command's configured
 * timeout.
 */
#include "IOManagerUdp.h"

#include "ap_socket.h"

#include <cstring>

IOManagerUdp::IOManagerUdp(MessageBoxProvider *provider)
    : IOManager(provider),
      m_socket(nullptr),
      m_destAddress(0),
      m_destPort(0),
      m_lastAddress(0),
      m_lastPort(0),
      m_onlyReceive(false),
      m_socketOpen(false)
{
    // The socket is opened for broadcast on an ephemeral port; if that fails it stays null, and
    // every exchange returns -2.
    m_socketOpen = ap_udp_init(&m_socket, 0, AP_OPEN_BROADCAST | AP_OPEN_EPHEMERAL) == 0;
    if (!m_socketOpen)
        m_socket = nullptr;
}

IOManagerUdp::~IOManagerUdp()
{
    if (m_socket)
        ap_udp_exit(m_socket);
}

int IOManagerUdp::register_request(const char *, Requester *)
{
    return -111;
}

int IOManagerUdp::unregister_request(const char *, Requester *)
{
    return -111;
}

int IOManagerUdp::set_destination(unsigned int address, unsigned short port)
{
    m_destAddress = address;
    m_destPort = port;
    return 0;
}

int IOManagerUdp::set_destination(QString host, unsigned short port)
{
    // A host that does not resolve returns -1 and leaves the previous destination in place.
    const uint32_t address = ap_ip_name2ip(host.toLocal8Bit().constData());
    if (address == 0)
        return -1;
    return set_destination(address, port);
}

void IOManagerUdp::set_only_receive(bool onlyReceive)
{
    m_onlyReceive = onlyReceive;
}

void IOManagerUdp::get_last_received(unsigned int *address, unsigned short *port)
{
    if (address)
        *address = m_lastAddress;
    if (port)
        *port = m_lastPort;
}

int64_t IOManagerUdp::replyWait_us() const
{
    // A timeout of -1 means 500000 us; otherwise milliseconds become microseconds, so 2000 ms
    // gives 2000000 us, and a send may wait half of that.
    const int timeout = nextCommandTimeout();
    return timeout == -1 ? 500000 : static_cast<int64_t>(timeout) * 1000;
}

int IOManagerUdp::send_broadcast(const char *text)
{
    if (!m_socket || !text)
        return -2;
    return ap_udp_send(m_socket, text, static_cast<int>(std::strlen(text)) + 1, m_destAddress,
                       m_destPort, replyWait_us() / 2);
}

int IOManagerUdp::execute_command(char *reply, const char *line)
{
    if (!reply || !line)
        return -31;
    reply[0] = '\0';
    if (!m_socket)
        return -2;
    const int64_t wait_us = replyWait_us();
    // A send failure code is returned unchanged, and no receive is tried.
    if (!m_onlyReceive) {
        const int sent = ap_udp_send(m_socket, line, static_cast<int>(std::strlen(line)) + 1,
                                     m_destAddress, m_destPort, wait_us / 2);
        if (sent != 0)
            return sent;
    }
    uint32_t address = 0;
    uint16_t port = 0;
    const int n = ap_udp_receive_from(m_socket, reply, kReplySize, &address, &port, wait_us, 0);
    if (n < 0) {
        reply[0] = '\0';
        return n;
    }
    // The sender is recorded only when a reply arrived, so a failed receive keeps the previous
    // one.
    m_lastAddress = address;
    m_lastPort = port;
    reply[n] = '\0';
    return 0;
}
