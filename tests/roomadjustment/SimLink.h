// A fresh orvena2-sim with the protocol version and parameters a suite
// needs, a link to it whose tracking data comes to the test process, and a
// recorder of the bus's "standard" receiver. The clock runs four times fast.
#pragma once

#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QPair>

#include <memory>

class SimLink
{
public:
    TempHome home;
    SimFixture sim;
    BoxSpy boxes;
    BusSpy events;   // "standard"
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QString error;

    ~SimLink() { closeLink(); }

    bool connectSim(int major, int minor, const QList<QPair<QString, QString>> &params)
    {
        if (!sim.start()) {
            error = sim.lastError();
            return false;
        }
        QList<QPair<QString, QString>> all = params;
        all.prepend({QStringLiteral("system protocol_version"), QStringLiteral("v%1.%2").arg(major).arg(minor)});
        for (const auto &p : all)
            if (!sim.setParam(p.first, p.second)) {
                error = "param " + p.first;
                return false;
            }
        if (!sim.setClockScale(4.0) || !sim.setStreamRate(100))
            return false;
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0) {
            error = "no link";
            return false;
        }
        io->register_message_receiver("standard", &events);
        if (io->set_par("output net %s udp my_ip %hu", "chmon", localPort) != 0) {
            error = "no output";
            return false;
        }
        versions.protocol_version = VersionInfo(major, minor, 0);
        return true;
    }

    void closeLink()
    {
        if (io)
            io->unregister_message_receiver("standard", &events);
        io.reset();
    }
};
