// The matching dialog against a fresh orvena2-sim: a link whose tracking
// data the harness forwards to the dialog under the five keys the room
// adjustment hands on, bus and box recorders, and a helper that runs the
// modal dialog with actions while it is open.
#pragma once

#include "AbcMatchingDialog.h"
#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "DialogRun.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class MatchingRig
{
public:
    static constexpr const char *kKeys[] = {"ts", "6dmt2", "6dmt", "6df2", "6df"};

    TempHome home;
    SimFixture sim;
    BoxSpy boxes;
    BusSpy events;   // "standard"
    RequesterSpy forward;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    std::unique_ptr<AbcMatchingDialog> dlg;
    QString error;

    ~MatchingRig()
    {
        if (io) {
            for (const char *k : kKeys)
                io->unregister_request(k, &forward);
            io->unregister_message_receiver("standard", &events);
        }
        forward.onData = nullptr;
        io.reset();
        dlg.reset();
    }

    // The sim at a fast clock with the tool's lines on; `params` before the dialog exists.
    bool start(const QList<QPair<QString, QString>> &params = {})
    {
        if (!sim.start()) {
            error = sim.lastError();
            return false;
        }
        for (const auto &p : params)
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
        if (io->set_par("output net %s udp my_ip %hu", "chmon", localPort) != 0
            || io->set_par("output active chmon ts yes") != 0 || io->set_par("output active chmon 6dmt2 yes") != 0) {
            error = "no output";
            return false;
        }
        versions.protocol_version = VersionInfo(1, 12, 0);
        dlg = std::make_unique<AbcMatchingDialog>(io.get(), &versions, nullptr);
        AbcMatchingDialog *d = dlg.get();
        forward.onData = [d](const char *key, const char *line) { d->set_ascii_data(key, line); };
        for (const char *k : kKeys)
            io->register_request(k, &forward);
        char reply[IOManager::kReplySize] = "";
        if (io->execute_cmd(reply, "orvena2 tracking start") != 0) {
            error = "no tracking";
            return false;
        }
        sim.clearLog();
        return true;
    }

    // Opens the dialog modally, runs `whileOpen` once it shows, and cancels
    // it afterwards unless the actions closed it. Returns the dialog's result.
    int open(const std::function<void()> &whileOpen = {})
    {
        return runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, whileOpen, {}, 60000);
    }

    bool control(const QString &line) { return sim.control(line) == QLatin1String("ok"); }

    // The lines that start a tip measurement, in the log so far.
    int starts()
    {
        int n = 0;
        for (const QString &l : sim.receivedLines())
            n += l.startsWith(QLatin1String("orvena2 measurementtool start_measurement")) ? 1 : 0;
        return n;
    }
};
