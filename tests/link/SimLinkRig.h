// A link to a fresh orvena2-sim for a module's dialog: the sim with the
// protocol version and model set, recorders of the link's boxes and of the
// bus ("standard" and "GlobalEvent"), the versions record and a stand-in
// main window (with an icon of its own). Header only; link orvena_testsupport.
#pragma once

#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "SimFixture.h"

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <memory>

class SimLinkRig
{
public:
    SimFixture sim;
    BoxSpy boxes;
    BusSpy events;      // "standard"
    BusSpy global;      // "GlobalEvent"
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QWidget mainWindow;
    unsigned short localPort = 0;   // the link's own UDP port, where tracking data is announced
    QStringList simArgs;            // extra arguments of the sim (a seed of the suite's own)

    virtual ~SimLinkRig()
    {
        if (io) {
            io->unregister_message_receiver("standard", &events);
            io->unregister_message_receiver("GlobalEvent", &global);
        }
    }

    // Starts the sim, sets the protocol version, the model and the overrides,
    // connects the link; the sim's log starts empty.
    bool startLink(int major, int minor, const QList<QPair<QString, QString>> &params = {},
                   const QString &model = QStringLiteral("0"))
    {
        if (!sim.start(simArgs))
            return false;
        if (!sim.setParam(QStringLiteral("system protocol_version"), QStringLiteral("v%1.%2").arg(major).arg(minor))
            || !sim.setParam(QStringLiteral("system model"), model))
            return false;
        for (const auto &p : params)
            if (!sim.setParam(p.first, p.second))
                return false;
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0)
            return false;
        io->register_message_receiver("standard", &events);
        io->register_message_receiver("GlobalEvent", &global);
        versions.protocol_version = VersionInfo(major, minor, 0);
        versions.model = model;
        QPixmap plain(16, 16);
        plain.fill(Qt::blue);
        mainWindow.setWindowIcon(QIcon(plain));
        sim.clearLog();
        return true;
    }

    QStringList lines() { return sim.receivedLines(); }
    // The received lines that start with one of `prefixes`, in order.
    QStringList linesStartingWith(const QStringList &prefixes)
    {
        QStringList out;
        for (const QString &l : lines())
            for (const QString &p : prefixes)
                if (l.startsWith(p)) {
                    out << l;
                    break;
                }
        return out;
    }
    // What changes the Controller: settings and raw commands, not the queries.
    QStringList changes()
    {
        QStringList out;
        for (const QString &l : lines())
            if (!l.startsWith(QLatin1String("orvena2 get ")))
                out << l;
        return out;
    }
};
