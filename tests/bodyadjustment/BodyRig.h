// The body adjustment dialog against a fresh orvena2-sim: the link with its
// recorders, the dialog parented to a stand-in main window, and a helper that
// runs the modal dialog with actions while it is open.
#pragma once

#include "BodyAdjustmentDialog.h"
#include "DialogRun.h"
#include "SimLinkRig.h"
#include "TempHome.h"

#include <QTest>

#include <functional>
#include <memory>

class BodyRig : public SimLinkRig
{
public:
    TempHome home;
    std::unique_ptr<BodyAdjustmentDialog> dlg;
    QString error;

    ~BodyRig() override { dlg.reset(); }

    bool start(int major = 1, int minor = 17, const QList<QPair<QString, QString>> &params = {})
    {
        if (!startLink(major, minor, params)) {
            error = sim.lastError().isEmpty() ? QStringLiteral("no link") : sim.lastError();
            return false;
        }
        if (!sim.setClockScale(4.0) || !sim.setStreamRate(100)
            || io->set_par("output net %s udp my_ip %hu", "chmon", localPort) != 0
            || io->set_par("output active chmon 6d yes") != 0) {
            error = QStringLiteral("no data output");
            return false;
        }
        dlg = std::make_unique<BodyAdjustmentDialog>(io.get(), &mainWindow, &versions);
        dlg->resize(900, 700);
        sim.clearLog();
        return true;
    }

    int open(const std::function<void()> &whileOpen = {})
    {
        return runUpdateAndExec(dlg.get(), whileOpen, 60000);
    }

    // Only what changes the Controller (the polls of the rest interleave).
    QStringList writes() { return linesStartingWith({"orvena2 set ", "orvena2 tracking ", "orvena2 body "}); }

    // The sim's marker m of a body, as three numbers.
    QVector<double> marker(const QString &body, int m)
    {
        QVector<double> out;
        const QString v = sim.param(QStringLiteral("body marker %1 m%2").arg(body).arg(m, 2, 10, QLatin1Char('0')));
        for (const QString &w : v.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out << w.toDouble();
        return out;
    }
};
