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

// Answers the warning boxes the dialog raises (they have no parent) by
// button text, and records their texts.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QString &button) : button_(button)
    {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(10);
    }
    QStringList texts;

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || handled_.contains(box))
                continue;
            handled_ << box;
            texts << box->text() + QLatin1Char('|') + box->informativeText();
            for (QAbstractButton *b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&')) == button_) {
                    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                    break;
                }
            }
        }
    }
    QString button_;
    QTimer timer_;
    QList<QPointer<QMessageBox>> handled_;
};

class CameraRig
{
public:
    SimFixture sim;
    BoxSpy boxes;
    BusSpy events;      // "standard"
    BusSpy global;      // "GlobalEvent"
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QWidget mainWindow;
    std::unique_ptr<CameraSettingsDlg> dlg;

    ~CameraRig()
    {
        if (dlg)
            dlg->about_to_exit();
        dlg.reset();
        if (io) {
            io->unregister_message_receiver("standard", &events);
            io->unregister_message_receiver("GlobalEvent", &global);
        }
    }

    // Starts the sim with the protocol version and parameter overrides; the
    // dialog is created by createDialog() so that tests can arm faults first.
    bool start(int major, int minor, const QList<QPair<QString, QString>> &params = {},
               const QString &model = QStringLiteral("0"))
    {
        if (!sim.start())
            return false;
        if (!sim.setParam(QStringLiteral("system protocol_version"), QStringLiteral("v%1.%2").arg(major).arg(minor))
            || !sim.setParam(QStringLiteral("system model"), model))
            return false;
        for (const auto &p : params)
            if (!sim.setParam(p.first, p.second))
                return false;
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0)
            return false;
        io->register_message_receiver("standard", &events);
        io->register_message_receiver("GlobalEvent", &global);
        versions.protocol_version = VersionInfo(major, minor, 0);
        versions.model = model;
        mainWindow.setWindowIcon(QIcon(QStringLiteral(":/images/luxira5_transparent.png")));
        sim.clearLog();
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
        bool ran = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !dlg->isVisible())
                return;
            ran = true;
            poll.stop();
            if (whileOpen)
                whileOpen();
            if (dlg->isVisible())
                dlg->reject();
        });
        poll.start(5);
        // Never leave a modal dialog open when an action failed.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w))
                    if (d->isVisible())
                        d->done(QDialog::Rejected);
        });
        watchdog.start(60000);
        return dlg->update_and_exec();
    }

    QStringList lines() { return sim.receivedLines(); }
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
