// The inertial settings dialog on a sim link, with the helpers its suites share.
#pragma once

#include "DialogRun.h"
#include "InertialSettingsDlg.h"
#include "SimLinkRig.h"

#include <QTableWidget>
#include <QTimer>

#include <memory>

using Params = QList<QPair<QString, QString>>;

class SettingsRig : public SimLinkRig
{
public:
    std::unique_ptr<InertialSettingsDlg> dlg;

    ~SettingsRig() override
    {
        if (dlg)
            dlg->about_to_exit();
        dlg.reset();
    }

    // The sim's default system (two dongles, a cable sensor, three radio
    // sensors, two of them on bodies) with the overrides; patch -1 is "absent".
    bool start(int major = 1, int minor = 21, const Params &params = {}, int patch = 0,
               const QString &model = QStringLiteral("0"))
    {
        if (!startLink(major, minor, params, model))
            return false;
        versions.protocol_version = VersionInfo(major, minor, patch);
        dlg = std::make_unique<InertialSettingsDlg>(io.get(), &mainWindow, &versions);
        return true;
    }

    // Runs the dialog as the menu entry does; `whileOpen` once it shows, then Exit.
    int open(const std::function<void()> &whileOpen = {})
    {
        return runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, [this, whileOpen] {
            if (whileOpen)
                whileOpen();
            if (dlg->isVisible())
                dlg->ui.pushButton_exit->click();
        });
    }

    // Column `column` of every row of the main table.
    QStringList column(int column) const
    {
        QStringList out;
        QTableWidget *t = dlg->ui.tableWidget;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, column) ? t->item(r, column)->text() : QStringLiteral("-"));
        return out;
    }
    int rowOf(const QString &deviceId) const { return column(0).indexOf(deviceId); }

    QStringList eventTexts() const { return events.texts(); }
    // The sim's log from now on.
    void mark() { sim.clearLog(); }
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : lines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};
