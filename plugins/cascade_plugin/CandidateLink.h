#ifndef CANDIDATELINK_H
#define CANDIDATELINK_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Direct datagram queries to a slave candidate on the command port, without
// the master: one socket per check, 100 ms to send, 500 ms for each reply.
class CandidateLink
{
public:
    static constexpr uint16_t kPort = 50105;
    static constexpr int kReplyLimit = 300;   // a datagram this long or longer is refused

    // The address of a host name or dotted text (0: none). The name lookup
    // goes through a replaceable function so that tests never reach DNS.
    using Lookup = std::function<uint32_t(const char *)>;
    static uint32_t resolve(const QString &text);
    static void setLookup(const Lookup &lookup);   // empty: the portability layer's

    // False for a destination outside loopback while the loopback-only test
    // setting (ORVENA2_NET_INTERFACES) is in force.
    static bool destinationAllowed(uint32_t address);

    explicit CandidateLink(uint32_t address);
    ~CandidateLink();
    CandidateLink(const CandidateLink &) = delete;
    CandidateLink &operator=(const CandidateLink &) = delete;

    bool isOpen() const { return socket_ != nullptr; }
    // Sends the query with its NUL and returns the reply text (up to its NUL),
    // or false when the send, the reply, its size or its sender fails.
    bool query(const char *text, QByteArray *reply);

private:
    uint32_t address_;
    struct ap_socket *socket_ = nullptr;
};

#endif
