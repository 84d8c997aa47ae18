// The matching dialog against a fresh orvena2-sim: a link whose tracking
// data the harness forwards to the dialog under the five keys the room
// adjustment hands on, bus and box recorders, and a helper that runs the
// modal dialog with actions while it is open.
#pragma once

#include "AbcMatchingDialog.h"
#include "DialogRun.h"
#include "ModalAnswerer.h"
#include "RoomSimLink.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class MatchingRig : public RoomSimLink
{
public:
    static constexpr const char *kKeys[] = {"ts", "6dmt2", "6dmt", "6df2", "6df"};

    RequesterSpy forward;
    std::unique_ptr<AbcMatchingDialog> dlg;

    ~MatchingRig()
    {
        if (io)
            for (const char *k : kKeys)
                io->unregister_request(k, &forward);
        forward.onData = nullptr;
        closeLink();
        dlg.reset();
    }

    // The sim with the tool's lines on; `params` before the dialog exists.
    bool start(const QList<QPair<QString, QString>> &params = {})
    {
        if (!connectSim(1, 12, params))
            return false;
        if (io->set_par("output active chmon ts yes") != 0 || io->set_par("output active chmon 6dmt2 yes") != 0) {
            error = "no output";
            return false;
        }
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
        return runUpdateAndExec(dlg.get(), whileOpen, 60000);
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
