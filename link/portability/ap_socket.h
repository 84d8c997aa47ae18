// IPv4 sockets, addresses and network interfaces of the portability layer.
// Time-outs are in microseconds; addresses and ports in host byte order.
#ifndef AP_SOCKET_H
#define AP_SOCKET_H

#include <stdint.h>
#include <sys/select.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ap_socket {
    int descriptor;
    uint16_t flags;           // as given when opened
    fd_set readset;           // what a wait on this socket looks at
    struct ap_socket *prev;   // accepted connection: server (newest) or the next newer connection
    struct ap_socket *next;   // server: newest connection; connection: the next older one
} ap_socket;

// Opening flags of ap_udp_init and ap_tcp_server_init.
enum {
    AP_OPEN_BROADCAST = 1,   // UDP: allow broadcast; TCP server: several connections at a time
    AP_OPEN_EPHEMERAL = 4    // bind to an ephemeral port whatever port is given
};

// Flags of the UDP receive functions.
enum {
    AP_RECV_NEWEST = 1,      // of several queued datagrams keep only the newest
    AP_RECV_FULL_OK = 2,     // accept a datagram that fills the buffer
    AP_RECV_ONLY_FROM = 4    // take only datagrams whose sender address is the one in the address
                             // place; datagrams of other senders are read and dropped
};

// Result codes: n >= 0 bytes, 0 success, -1 time-out, -2 system error,
// -3 datagram too large, -11 no query socket / no interface list,
// -12 hardware address not readable, -21 new connection accepted,
// -22 peer closed the connection.

int ap_tcp_client_init(ap_socket **sock, uint32_t address, uint16_t port);
int ap_tcp_send(ap_socket *sock, const void *data, int length, int64_t us);
int ap_tcp_receive(ap_socket *sock, void *buffer, int size, int64_t us);
int ap_tcp_exit(ap_socket *sock);
int ap_tcp_server_init(ap_socket **sock, uint16_t port, uint16_t flags);
int ap_tcp_server_receive(ap_socket *server, ap_socket **connection, void *buffer, int size,
                          int64_t us);
int ap_tcp_set_keepalive(ap_socket *sock, int idle_seconds, int probe_count, int interval_seconds);

int ap_udp_init(ap_socket **sock, uint16_t port, uint16_t flags);
int ap_udp_send(ap_socket *sock, const void *data, int length, uint32_t address, uint16_t port,
                int64_t us);
int ap_udp_receive(ap_socket *sock, void *buffer, int size, int64_t us, int flags);
int ap_udp_receive_from(ap_socket *sock, void *buffer, int size, uint32_t *address,
                        uint16_t *port, int64_t us, int flags);
int ap_udp_exit(ap_socket *sock);
int ap_udp_receive_multisocket(ap_socket **socks, int count, int *index, void *buffer, int size,
                               int64_t us, int flags);
int ap_udp_setmulticast(ap_socket *sock, int ttl, int loop);
int ap_udp_joingroup(ap_socket *sock, uint32_t group);
int ap_udp_dropgroup(ap_socket *sock, uint32_t group);

uint32_t ap_ip_name2ip(const char *name);
// 0 and the address when the text is exactly a dotted IPv4 address (four
// decimal numbers 0 to 255, nothing around them), else -1.
int ap_ip_dotted2ip(const char *text, uint32_t *address);
uint32_t ap_ip_num2ip(unsigned a, unsigned b, unsigned c, unsigned d);
void ap_ip_ip2num(unsigned *a, unsigned *b, unsigned *c, unsigned *d, uint32_t address);
int ap_ip_getsockaddr(ap_socket *sock, uint32_t *address, uint16_t *port);
int ap_ip_getpeeraddr(ap_socket *sock, uint32_t *address, uint16_t *port);

int ap_eth_getsocket(uint32_t *address, uint32_t *broadcast, uint32_t *netmask,
                     unsigned char *hwaddr, int index);
int ap_eth_searchsocket(uint32_t *address, uint32_t *broadcast, unsigned char *hwaddr,
                        uint32_t network, uint32_t netmask);

#ifdef __cplusplus
}
#endif

#endif
