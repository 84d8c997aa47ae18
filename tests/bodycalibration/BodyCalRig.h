// The body calibration dialog against a fresh orvena2-sim: the room
// calibration suites' rig (link, bus and box recorders, temporary home with
// the per-user folder) and the body calibration's own pieces.
#pragma once

#include "BodyCalibrationDlg.h"
#include "CustomBodyCalibration.h"
#include "RoomCalRig.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>

#include <memory>

using Params = QList<QPair<QString, QString>>;

class BodyCalRig : public RoomCalRig
{
public:
    std::unique_ptr<BodyCalibrationDlg> dlg;

    bool open(int major, int minor, const Params &params = {}, double clockScale = 1000.0)
    {
        if (!start(major, minor, params) || !sim.setClockScale(clockScale))
            return false;
        dlg = std::make_unique<BodyCalibrationDlg>(io.get(), &mainWindow, &versions);
        sim.clearLog();
        return true;
    }
    CustomBodyCalibration *custom() const { return dlg->customTab(); }
    QString bodyLogPath() const { return home.path() + QStringLiteral("/.BEX/Orvena2/bodycal_out.txt"); }
    QByteArray bodyLog() const
    {
        QFile f(bodyLogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens the dialog from the menu; `whileOpen` runs once it shows.
    int runMenu(const std::function<void()> &whileOpen)
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    // The entry texts of a combo box.
    static QStringList entries(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static QStringList data(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemData(i).toString();
        return out;
    }
};
