// The room adjustment dialog against a fresh orvena2-sim: a link, a bus
// recorder, a main window to parent it, and a helper that runs the modal
// dialog with actions while it is open.
#pragma once

#include "DialogRun.h"
#include "ModalAnswerer.h"
#include "RoomAdjustmentDlg2g.h"
#include "RoomSimLink.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

class RoomRig : public RoomSimLink
{
public:
    std::unique_ptr<RoomAdjustmentDlg2g> dlg;

    ~RoomRig()
    {
        dlg.reset();
        closeLink();
    }

    bool start(int major = 1, int minor = 12, const QList<QPair<QString, QString>> &params = {})
    {
        if (!connectSim(major, minor, params))
            return false;
        dlg = std::make_unique<RoomAdjustmentDlg2g>(io.get(), &mainWindow, &versions, QStringLiteral("v2.0.5"));
        sim.clearLog();
        return true;
    }

    int open(const std::function<void()> &whileOpen = {})
    {
        return runUpdateAndExec(dlg.get(), whileOpen, 60000);
    }

    // Only the sets and tracking commands (the polls of the rest interleave).
    QStringList writes() { return linesStartingWith({"orvena2 set ", "orvena2 tracking "}); }
};
