// A plain UDP socket bound to one loopback address, for sending datagrams
// from a chosen sender address in tests.
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class LoopbackUdp
{
public:
    explicit LoopbackUdp(uint32_t address, uint16_t port = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Reuse only on a fixed port: on port 0 it could share a port in use.
        int one = 1;
        if (port != 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(address);
        sa.sin_port = htons(port);
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0) {
            socklen_t len = sizeof sa;
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&sa), &len);
            port_ = ntohs(sa.sin_port);
        }
    }
    ~LoopbackUdp() { ::close(fd_); }
    LoopbackUdp(const LoopbackUdp &) = delete;
    LoopbackUdp &operator=(const LoopbackUdp &) = delete;

    bool isBound() const { return port_ != 0; }
    uint16_t port() const { return port_; }

    bool sendTo(uint32_t address, uint16_t port, const QByteArray &data) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        to.sin_port = htons(port);
        return ::sendto(fd_, data.constData(), size_t(data.size()), 0,
                        reinterpret_cast<sockaddr *>(&to), sizeof to) == data.size();
    }

    // One datagram within the time, or a null array; the sender's port goes to *from.
    QByteArray receive(int timeoutMs, uint16_t *from = nullptr, uint32_t *fromAddress = nullptr)
    {
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd_, &set);
        if (::select(fd_ + 1, &set, nullptr, nullptr, &tv) <= 0)
            return QByteArray();
        char buffer[70000];
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr *>(&sa), &len);
        if (n < 0)
            return QByteArray();
        if (from)
            *from = ntohs(sa.sin_port);
        if (fromAddress)
            *fromAddress = ntohl(sa.sin_addr.s_addr);
        return QByteArray(buffer, int(n));
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
