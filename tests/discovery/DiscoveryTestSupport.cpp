/*
 * Builds the interface records and helpers the discovery tests share. testInterface turns
 * "a.b.c.d/prefix" into a LocalInterface with one entry holding the address, netmask and
 * broadcast. ScopedInterfaces swaps the LocalInterfaces provider for a lambda that returns a fixed
 * list and counts its calls through a shared atomic counter. processSubnet and ipNum give
 * per-process loopback addresses and numeric IPv4 values.
 */
#include "DiscoveryTestSupport.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <atomic>
#include <memory>

namespace {
std::shared_ptr<std::atomic_int> g_queries;
}

LocalInterface testInterface(const QString &name, const QString &addressWithPrefix,
                             QNetworkInterface::InterfaceFlags flags, bool valid)
{
    LocalInterface itf;
    itf.name = name;
    itf.valid = valid;
    itf.flags = flags;
    const QString address = addressWithPrefix.section(QLatin1Char('/'), 0, 0);
    const int prefix = addressWithPrefix.section(QLatin1Char('/'), 1, 1).toInt();
    const quint32 ip = QHostAddress(address).toIPv4Address();
    // Prefix 24 gives ~((1u << 8) - 1) = 0xFFFFFF00. Prefixes of 0 or less and 32 or more are
    // handled first, since shifting a 32-bit value by 32 is undefined. A missing prefix reads as
    // 0.
    const quint32 mask = prefix <= 0 ? 0u : (prefix >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1u));
    LocalAddressEntry e;
    e.ip = QHostAddress(ip);
    e.netmask = QHostAddress(mask);
    e.broadcast = QHostAddress((ip & mask) | ~mask);
    itf.entries.append(e);
    return itf;
}

LocalInterface testInterface(const QString &name, const QString &addressWithPrefix, bool valid)
{
    return testInterface(name, addressWithPrefix,
                         QNetworkInterface::IsUp | QNetworkInterface::IsRunning
                             | QNetworkInterface::CanBroadcast,
                         valid);
}

ScopedInterfaces::ScopedInterfaces(const QList<LocalInterface> &interfaces)
{
    g_queries = std::make_shared<std::atomic_int>(0);
    // The lambda holds its own copy of the pointer, so it keeps counting even after a later scope
    // replaces g_queries.
    auto counter = g_queries;
    LocalInterfaces::setProvider([interfaces, counter]() {
        ++*counter;
        return interfaces;
    });
}

ScopedInterfaces::~ScopedInterfaces()
{
    // Back to an empty stand-in list, never to the machine's interfaces.
    LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
}

int ScopedInterfaces::queries() const
{
    return g_queries ? g_queries->load() : 0;
}

QString processSubnet()
{
    const qint64 pid = QCoreApplication::applicationPid();
    // Pid 12345 gives 127.145.123; the second number stays below 250.
    return QStringLiteral("127.%1.%2").arg(100 + pid % 100).arg((pid / 100) % 250);
}

quint32 ipNum(const QString &dotted)
{
    return QHostAddress(dotted).toIPv4Address();
}
