#ifndef LOCALINTERFACES_H
#define LOCALINTERFACES_H

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

#include <functional>

// The machine's network interfaces as discovery and Wake-on-LAN see them.
// They go through this one place so that another interface list can stand in
// for the machine's own (tests and demos run against Controllers on loopback
// and must never reach a real network).
struct LocalAddressEntry
{
    QHostAddress ip;
    QHostAddress netmask;
    QHostAddress broadcast;   // null when the entry has none (IPv6, point-to-point)
};

struct LocalInterface
{
    QString name;
    bool valid = true;
    QNetworkInterface::InterfaceFlags flags;
    QList<LocalAddressEntry> entries;
};

class LocalInterfaces
{
public:
    using Provider = std::function<QList<LocalInterface>()>;

    // Interfaces in the system's order, from the provider in force.
    static QList<LocalInterface> all();

    // Replaces the machine's interfaces; an empty provider restores them.
    // A replaced list also restricts every discovery and wake-up packet to
    // loopback destinations (see destinationAllowed).
    static void setProvider(const Provider &provider);

    // False for a destination outside 127.0.0.0/8 while a stand-in list is in
    // force. The environment variable ORVENA2_NET_INTERFACES sets a stand-in
    // list at start: comma-separated "a.b.c.d/prefix" entries, loopback only,
    // each one interface whose broadcast address is the entry's last address
    // (so "127.0.0.7/32" aims a scan at that one address).
    static bool destinationAllowed(quint32 hostOrderIp);
    static bool restricted();

    // The list an ORVENA2_NET_INTERFACES text describes; entries outside
    // 127.0.0.0/8 and malformed ones are left out.
    static QList<LocalInterface> fromText(const QString &text);

    // The machine's real interfaces.
    static QList<LocalInterface> systemInterfaces();
};

#endif
