// The camera settings dialog against a fresh orvena2-sim: a link, recorders
// of the bus and of the link's boxes, and helpers to run the modal dialog
// with actions while it is open.
#pragma once

#include "BackendVersions.h"
#include "CameraSettingsDlg.h"
#include "CameraTableColumns.h"
#include "CameraWdg.h"
#include "ChangeTrackingStandardItemModel.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "DialogRun.h"
#include "SimLinkRig.h"
#include "OverviewWdg.h"
#include "SimFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class CameraRig : public SimLinkRig
{
public:
    std::unique_ptr<CameraSettingsDlg> dlg;

    ~CameraRig() override
    {
        if (dlg)
            dlg->about_to_exit();
        dlg.reset();
    }

    // Starts the sim with the protocol version and parameter overrides; the
    // dialog is created by createDialog() so that tests can arm faults first.
    bool start(int major, int minor, const QList<QPair<QString, QString>> &params = {},
               const QString &model = QStringLiteral("0"))
    {
        if (!startLink(major, minor, params, model))
            return false;
        mainWindow.setWindowIcon(QIcon(QStringLiteral(":/images/luxira5_transparent.png")));
        return true;
    }

    void createDialog()
    {
        dlg = std::make_unique<CameraSettingsDlg>(io.get(), &mainWindow, &versions);
    }

    // Opens the dialog modally, runs `whileOpen` once it shows, and cancels it
    // afterwards unless the actions closed it. Returns the dialog's result.
    int open(const std::function<void()> &whileOpen = {})
    {
        return runUpdateAndExec(dlg.get(), whileOpen, 60000);
    }

    QStringList setLines()
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(QLatin1String("orvena2 set ")))
                out << l;
        return out;
    }

    ChangeTrackingStandardItemModel *table() const { return dlg->tableModel; }
    QVariant cell(int row, int column) const { return dlg->tableModel->index(row, column).data(); }
    CameraWdg *page(int row) const { return dlg->cameraPages.value(row); }
    OverviewWdg *overview() const { return dlg->overviewPage; }
};

// Parameters of one camera of a given family ("camera camera cNN = <type> <serial>").
inline QPair<QString, QString> cameraIdentity(int n, const QString &type, const QString &serial)
{
    return qMakePair(QStringLiteral("camera camera c%1").arg(n, 2, 10, QLatin1Char('0')),
                     type + QLatin1Char(' ') + serial);
}
