#ifndef TRACKBOXSCANNER_H
#define TRACKBOXSCANNER_H

#include "trackbox_info_type.h"

#include <QByteArray>
#include <QList>
#include <QThread>

#include <atomic>

class IOManagerUdp;

// Finds the Controllers on the local network segments: broadcasts one
// version query, collects the answers until the network has been silent for
// half a second, then asks every Controller that answered for its details.
// Runs in its own thread while the caller waits in get_all_trackboxes.
class TrackboxScanner : public QThread
{
    Q_OBJECT

public:
    explicit TrackboxScanner(unsigned short port);
    ~TrackboxScanner() override;

    // target: host-order broadcast address, 0 = every local interface.
    QList<trackbox_info_type> get_all_trackboxes(int target);
    void stop();

    QList<QByteArray> errors() const;

    // One query of a Controller through a UDP-only link whose destination is
    // already set to it: sends "orvena2 get <param>" and takes the answer of
    // that address only; datagrams from other senders are passed over within
    // the same half second. 0 with the value, else the link's failure code.
    static int query(IOManagerUdp *link, unsigned int ip, const char *param, QByteArray *value);

    // The follow-up queries after the host name: serial, protocol version,
    // access, cascade role and MAC address, with their defaults. Stops before
    // the next query once *running is false.
    static void query_details(IOManagerUdp *link, trackbox_info_type &info,
                              const std::atomic_bool *running = nullptr);

    // The broadcast addresses of the local interfaces, in their order.
    static QList<unsigned int> broadcast_targets();

    // Whether a UDP socket of the kind the UDP-only link opens can be opened.
    static bool udp_socket_available();

    // The text up to its first blank.
    static QByteArray first_word(const QByteArray &text);

    // "a.b.c.d" of a host-order address, top byte first.
    static QByteArray ip_text(unsigned int ip);

protected:
    void run() override;

private:
    unsigned short port;
    std::atomic_bool running;
    std::atomic_bool started;
    int target;
    QList<trackbox_info_type> results;
    QList<QByteArray> error_list;
};

#endif
