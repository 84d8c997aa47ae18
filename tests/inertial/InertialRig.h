// A sim link with a recording stand-in for the inertial settings dialog, the
// owner of the add-sensor dialog and the channel boxes.
#pragma once

#include "AddInertialSensorDlg.h"
#include "DialogRun.h"
#include "InertialSettingsOwner.h"
#include "SimLinkRig.h"

#include <QDialog>

class RecordingOwner : public QDialog, public InertialSettingsOwner
{
public:
    QStringList calls;
    QStringList dongleChannels;     // what getChannelsOfDongles reports
    std::function<void()> onUpdate; // e.g. a look at the sim when the table is rebuilt

    void update_table() override
    {
        calls << QStringLiteral("update_table");
        if (onUpdate)
            onUpdate();
    }
    void change_channel_of_dongle(QString dongle, int channel) override
    {
        calls << QStringLiteral("change_channel_of_dongle %1 %2").arg(dongle).arg(channel);
    }
    int getChannelsOfDongles(QStringList &channels) override
    {
        calls << QStringLiteral("getChannelsOfDongles");
        channels << dongleChannels;
        return 3;
    }
};

using Params = QList<QPair<QString, QString>>;

// The one-sensor system these tests were written for: the default system has more.
const QList<QPair<QString, QString>> kOneSensorSystem = {{"inertial number_of_sensors", "1"},
                                                         {"body inertial_sensor standard b03", "none"}};

class InertialRig : public SimLinkRig
{
public:
    RecordingOwner owner;
    std::unique_ptr<AddInertialSensorDlg> dlg;
    ~InertialRig() override { dlg.reset(); }

    bool start(int major = 1, int minor = 12, const Params &params = {})
    {
        // Scans answer at once unless a test asks for a delay.
        Params all = {{"sim inertial scan_delay_ms", "0"}, {"inertial available", "yes"}};
        all << kOneSensorSystem;
        all << params;
        if (!startLink(major, minor, all))
            return false;
        dlg = std::make_unique<AddInertialSensorDlg>(io.get(), &owner, &versions);
        return true;
    }

    // Opens the dialog, runs `whileOpen`, leaves through Exit.
    void open(const std::function<void()> &whileOpen)
    {
        runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, [this, whileOpen] {
            whileOpen();
            if (dlg->ui.pushButton_exit->isEnabled())
                dlg->ui.pushButton_exit->click();
        });
    }

    void chooseMode(const QString &mode)
    {
        dlg->ui.comboBox_scanMode->setCurrentIndex(dlg->ui.comboBox_scanMode->findText(mode));
    }
    // Starts a scan and waits for its end.
    bool scan(int timeoutMs = 30000)
    {
        dlg->ui.pushButton_scan->click();
        return QTest::qWaitFor([this] { return dlg->ui.pushButton_scan->isEnabled() && !dlg->scanTimer()->isActive(); },
                               timeoutMs);
    }
    QStringList eventTexts() const { return events.texts(); }
};
