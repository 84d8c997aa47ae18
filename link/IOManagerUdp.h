#ifndef IOMANAGERUDP_H
#define IOMANAGERUDP_H

#include "IOManager.h"

#include <QString>

#include <cstdint>

struct ap_socket;

// The link of discovery and pre-connection checks: each command is one UDP
// datagram out and one back. Can also broadcast a query and then only listen,
// collecting the answers of every Controller that heard it.
class IOManagerUdp : public IOManager
{
public:
    explicit IOManagerUdp(MessageBoxProvider *provider);
    ~IOManagerUdp() override;

    // Tracking data never flows over this link: always -111.
    int register_request(const char *key, Requester *requester) override;
    int unregister_request(const char *key, Requester *requester) override;
    int execute_command(char *reply, const char *line) override;

    int set_destination(unsigned int address, unsigned short port);
    int set_destination(QString host, unsigned short port);
    void set_only_receive(bool onlyReceive);
    int send_broadcast(const char *text);
    void get_last_received(unsigned int *address, unsigned short *port);

private:
    int64_t replyWait_us() const;

    ap_socket *m_socket;
    uint32_t m_destAddress;
    uint16_t m_destPort;
    uint32_t m_lastAddress;
    uint16_t m_lastPort;
    bool m_onlyReceive;
    bool m_socketOpen;
};

#endif
