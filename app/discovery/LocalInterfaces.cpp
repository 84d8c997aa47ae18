#include "LocalInterfaces.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

constexpr quint32 loopbackNet = 0x7F000000u;
constexpr quint32 loopbackMask = 0xFF000000u;

struct ProviderState
{
    QMutex mutex;
    bool initialised = false;
    LocalInterfaces::Provider provider;
};

ProviderState &state()
{
    static ProviderState s;
    return s;
}

// Called with the mutex held: picks up the environment once.
void initialiseLocked(ProviderState &s)
{
    if (s.initialised)
        return;
    // Set before parsing, so the variable is read at most once. An empty or fully rejected list
    // still installs a provider, so all() returns nothing and restricted() is true.
    s.initialised = true;
    if (qEnvironmentVariableIsSet("ORVENA2_NET_INTERFACES")) {
        const QList<LocalInterface> list =
            LocalInterfaces::fromText(qEnvironmentVariable("ORVENA2_NET_INTERFACES"));
        s.provider = [list]() { return list; };
    }
}

} // namespace

QList<LocalInterface> LocalInterfaces::all()
{
    Provider p;
    {
        ProviderState &s = state();
        QMutexLocker lock(&s.mutex);
        initialiseLocked(s);
        p = s.provider;
    }
    // The provider is copied under the lock and called after the lock is released, so it may call
    // restricted() without blocking on the non-recursive mutex.
    return p ? p() : systemInterfaces();
}

void LocalInterfaces::setProvider(const Provider &provider)
{
    ProviderState &s = state();
    QMutexLocker lock(&s.mutex);
    // Marks the environment as read, so a later all() or restricted() cannot replace this provider
    // with the variable's list.
    s.initialised = true;
    s.provider = provider;
}

bool LocalInterfaces::restricted()
{
    ProviderState &s = state();
    QMutexLocker lock(&s.mutex);
    initialiseLocked(s);
    return bool(s.provider);
}

bool LocalInterfaces::destinationAllowed(quint32 hostOrderIp)
{
    if (!restricted())
        return true;
    return (hostOrderIp & loopbackMask) == loopbackNet;
}

QList<LocalInterface> LocalInterfaces::fromText(const QString &text)
{
    QList<LocalInterface> list;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int n = 0;
    for (const QString &raw : parts) {
        const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(raw.trimmed());
        if (subnet.first.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const quint32 ip = subnet.first.toIPv4Address();
        // parseSubnet gives the network; the entry keeps the address as written.
        const QString addressText = raw.trimmed().section(QLatin1Char('/'), 0, 0);
        const QHostAddress address(addressText);
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const quint32 hostIp = address.toIPv4Address();
        const int prefix = subnet.second;
        // Prefix 24 gives ~(2^8 - 1) = 0xFFFFFF00. A prefix of 0 or less gives 0, and 32 or more
        // gives all ones, which keeps the shift below 32 bits.
        const quint32 mask = prefix <= 0 ? 0u : (prefix >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1u));
        const quint32 broadcast = (hostIp & mask) | ~mask;
        if ((hostIp & loopbackMask) != loopbackNet || (ip & loopbackMask) != loopbackNet
            || (broadcast & loopbackMask) != loopbackNet)
            continue;
        LocalInterface itf;
        // Only kept entries are counted, so the names net0, net1, ... have no gaps.
        itf.name = QStringLiteral("net%1").arg(n++);
        itf.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning
                    | QNetworkInterface::CanBroadcast;
        LocalAddressEntry e;
        e.ip = address;
        e.netmask = QHostAddress(mask);
        e.broadcast = QHostAddress(broadcast);
        itf.entries.append(e);
        list.append(itf);
    }
    return list;
}

QList<LocalInterface> LocalInterfaces::systemInterfaces()
{
    QList<LocalInterface> list;
    const QList<QNetworkInterface> sys = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : sys) {
        LocalInterface itf;
        itf.name = ni.name();
        itf.valid = ni.isValid();
        itf.flags = ni.flags();
        const QList<QNetworkAddressEntry> entries = ni.addressEntries();
        for (const QNetworkAddressEntry &ae : entries) {
            LocalAddressEntry e;
            e.ip = ae.ip();
            e.netmask = ae.netmask();
            e.broadcast = ae.broadcast();
            itf.entries.append(e);
        }
        list.append(itf);
    }
    return list;
}
