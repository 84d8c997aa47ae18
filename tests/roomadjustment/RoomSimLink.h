// The link rig of the room adjustment suites: the sim's clock four times
// fast, its tracking data sent to the test process, a temporary home.
#pragma once

#include "SimLinkRig.h"
#include "TempHome.h"

class RoomSimLink : public SimLinkRig
{
public:
    TempHome home;
    QString error;

    bool connectSim(int major, int minor, const QList<QPair<QString, QString>> &params)
    {
        if (!startLink(major, minor, params)) {
            error = sim.lastError().isEmpty() ? QStringLiteral("no link") : sim.lastError();
            return false;
        }
        if (!sim.setClockScale(4.0) || !sim.setStreamRate(100)
            || io->set_par("output net %s udp my_ip %hu", "chmon", localPort) != 0) {
            error = QStringLiteral("no data output");
            return false;
        }
        sim.clearLog();
        return true;
    }

    void closeLink()
    {
        if (io) {
            io->unregister_message_receiver("standard", &events);
            io->unregister_message_receiver("GlobalEvent", &global);
        }
        io.reset();
    }
};
