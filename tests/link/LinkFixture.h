// A link connected to a running orvena2-sim, with spies on its bus receiver
// "standard", its message boxes and its measurement listeners.
#pragma once

#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "SimFixture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

struct ConnectedLink {
    BoxSpy boxes;
    BusSpy bus;
    RequesterSpy listener;
    IOManagerUdpTcp link{&boxes};
    unsigned short udpPort = 0;
    int initResult = -99;

    explicit ConnectedLink(SimFixture &sim)
    {
        initResult = link.init(sim.address().toLatin1().constData(), sim.port(), &udpPort);
        link.register_message_receiver("standard", &bus);
        link.register_request_mea(&listener);
    }
    ~ConnectedLink()
    {
        link.unregister_request_mea(&listener);
        link.unregister_message_receiver("standard", &bus);
    }

    QByteArray get(const char *param, int *result = nullptr)
    {
        char value[IOManager::kReplySize] = "";
        const int r = link.get_par(value, "%s", param);
        if (result)
            *result = r;
        return QByteArray(value);
    }
    int raw(const char *line, QByteArray *replyOut = nullptr)
    {
        char reply[IOManager::kReplySize] = "";
        const int r = link.execute_cmd(reply, "%s", line);
        if (replyOut)
            *replyOut = QByteArray(reply);
        return r;
    }
};

// Runs `fn` and returns its result; the time it took goes to *ms.
template <typename Fn>
auto timed(qint64 *ms, Fn fn)
{
    QElapsedTimer timer;
    timer.start();
    auto r = fn();
    *ms = timer.elapsed();
    return r;
}
