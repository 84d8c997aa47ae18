// A minimal Controller for benchmarks: a thread on 127.0.0.1 that answers
// every NUL-terminated "orvena2 get <param>" with "orvena2 set <param> <value>"
// (value "1" unless set), each reply with its NUL in one write.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

class BenchResponder
{
public:
    // A parameter missing from values gets "1" in answer.
    explicit BenchResponder(std::map<std::string, std::string> values = {})
        : values_(std::move(values))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // sin_port stays 0, so bind takes any free loopback port; getsockname reads back the one
        // chosen.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(listen_, reinterpret_cast<sockaddr *>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        ::listen(listen_, 8);
        // Started last, after port_ is known and the socket is listening.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~BenchResponder()
    {
        // Closing the listening socket makes accept fail, which ends acceptLoop. The join comes
        // before connections_ is read, because acceptLoop appends to it without a lock.
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        acceptor_.join();
        for (int fd : connections_)
            ::shutdown(fd, SHUT_RDWR);
        for (std::thread &t : workers_)
            t.join();
        // Closed only after the workers are joined, so no descriptor is closed while a worker
        // still uses it.
        for (int fd : connections_)
            ::close(fd);
    }

    unsigned short port() const { return port_; }

private:
    void acceptLoop()
    {
        while (!stop_) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connections_.push_back(fd);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        // Requests may split across recv calls or arrive several at a time. Each NUL ends one
        // request, and the rest waits in pending: "orvena2 get a\0orvena2 g" gives one reply and
        // keeps "orvena2 g".
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // A closed connection or an error ends this worker.
            if (n <= 0)
                return;
            pending.append(buffer, size_t(n));
            size_t nul;
            while ((nul = pending.find('\0')) != std::string::npos) {
                const std::string line = pending.substr(0, nul);
                pending.erase(0, nul + 1);
                const std::string reply = answer(line);
                ::send(fd, reply.c_str(), reply.size() + 1, MSG_NOSIGNAL);
            }
        }
    }

    std::string answer(const std::string &line) const
    {
        static const std::string get = "orvena2 get ";
        // Lines without the get prefix are answered "orvena2 ok".
        if (line.compare(0, get.size(), get) != 0)
            return "orvena2 ok";
        const std::string param = line.substr(get.size());
        auto it = values_.find(param);
        // With values {"status active": "mea"}, "orvena2 get status active" gets "orvena2 set
        // status active mea".
        return "orvena2 set " + param + " " + (it == values_.end() ? std::string("1") : it->second);
    }

    std::map<std::string, std::string> values_;
    int listen_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<int> connections_;
    std::vector<std::thread> workers_;
};
