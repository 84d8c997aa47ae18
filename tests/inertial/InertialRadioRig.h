// The inertial settings dialog on a sim link, for the dongle, channel and
// wake-up suites: the dialog, its main table, and sensors put into the sim.
#pragma once

#include "InertialSettingsDlg.h"
#include "SimLinkRig.h"

#include <QTableWidget>
#include <QtTest>

#include <memory>

using Params = QList<QPair<QString, QString>>;

class InertialRadioRig : public SimLinkRig
{
public:
    std::unique_ptr<InertialSettingsDlg> dlg;

    ~InertialRadioRig() override
    {
        if (dlg)
            dlg->about_to_exit();
        dlg.reset();
    }

    bool start(int minor = 21, const Params &params = {})
    {
        Params all = {{"inertial available", "yes"}, {"sim inertial channel_scan_delay_ms", "0"}};
        all << params;
        if (!startLink(1, minor, all))
            return false;
        dlg = std::make_unique<InertialSettingsDlg>(io.get(), &mainWindow, &versions);
        sim.clearLog();
        return true;
    }

    QTableWidget *table() const { return dlg->ui.tableWidget; }

    // Lists sensors on the sim: "description|dongle" ("none" for a cable).
    bool setSensors(const QStringList &sensors)
    {
        bool ok = sim.setParam("inertial number_of_sensors", QString::number(sensors.size()));
        for (int i = 0; i < sensors.size(); ++i) {
            const QString description = sensors.at(i).section('|', 0, 0);
            ok = ok && sim.setParam(QStringLiteral("inertial sensor d%1").arg(i + 1, 2, 10, QChar('0')), description)
                && sim.setParam("inertial transceiver_of_sensor " + description, sensors.at(i).section('|', 1))
                && sim.setParam("inertial sensor_vendor_desc " + description.section(' ', 0, 0), "\"Vendor\"")
                && sim.setParam("inertial sensor_model_desc " + description.section(' ', 0, 1), "\"Model\"");
        }
        return ok;
    }

    // The dongle rows and the cable row, as a rebuild of the table lays them out.
    void dongleRows()
    {
        table()->clearContents();
        table()->setRowCount(0);
        if (table()->columnCount() < 12)
            table()->setColumnCount(12);
        dlg->add_dongles();
        dlg->add_dummyDongleEntry();
    }

    // A sensor row below a dongle row, filed in the dongle's sensor list as a
    // rebuild files it; returns the row.
    int sensorRow(const QString &description, int dongleRow)
    {
        const int row = dongleRow + 1;
        table()->insertRow(row);
        auto *item = new QTableWidgetItem(description.section(' ', 2));
        item->setData(Qt::UserRole + 1, description.split(' '));
        table()->setItem(row, 0, item);
        if (QTableWidgetItem *dongle = table()->item(dongleRow, 0)) {
            QStringList filed = dongle->data(Qt::UserRole).toStringList();
            filed << description;
            dongle->setData(Qt::UserRole, filed);
        }
        return row;
    }

    QStringList eventTexts() const { return events.texts(); }
};
