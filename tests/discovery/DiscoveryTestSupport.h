// Helpers of the discovery tests: stand-in interface lists on loopback and a
// per-process loopback subnet for test sockets.
#pragma once

#include "LocalInterfaces.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

Q_DECLARE_METATYPE(LocalInterface)

// One interface with one IPv4 entry ("a.b.c.d/prefix"; the broadcast address
// is the entry's last address), flags up, running, broadcast.
LocalInterface testInterface(const QString &name, const QString &addressWithPrefix,
                             bool valid = true);
// The same with given flags.
LocalInterface testInterface(const QString &name, const QString &addressWithPrefix,
                             QNetworkInterface::InterfaceFlags flags, bool valid = true);

// Installs a stand-in interface list for its lifetime; counts the queries.
class ScopedInterfaces
{
public:
    explicit ScopedInterfaces(const QList<LocalInterface> &interfaces);
    ~ScopedInterfaces();
    ScopedInterfaces(const ScopedInterfaces &) = delete;
    ScopedInterfaces &operator=(const ScopedInterfaces &) = delete;

    int queries() const;
};

// A /24 loopback subnet of this process, "127.X.Y" (X >= 100, away from the
// sims' 127.0.A.B), for test sockets that play Controllers or wake-up targets.
QString processSubnet();

quint32 ipNum(const QString &dotted);
