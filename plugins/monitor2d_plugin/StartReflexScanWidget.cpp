/*
 * Keeps a never-shown dialog whose only job is to own the menu action that starts the static
 * reflex scan. Triggering the action only emits sigStartReflexScan for whatever is connected to
 * it. Each time the action reports a change, updateMenuAction asks the Controller whether the
 * configuration is locked and whether any camera has static reflex skipping available and switched
 * on. It then sets the enabled state and a status tip that gives the reason.
 */
#include "StartReflexScanWidget.h"

#include "BackendVersions.h"
#include "IOManager.h"

#include <QAction>
#include <QLabel>

StartReflexScanWidget::StartReflexScanWidget(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), io(io), versions(versions)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StartReflexScanWidgetClass"));
    resize(235, 62);
    setWindowTitle(tr("StartreflexScanWidget"));
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(QRect(30, 10, 230, 25));
    label->setText(tr("This widget is never visible"));

    action = new QAction(tr("&Start Static Reflex Scan for all enabled cameras"), this);
    action->setStatusTip(tr("Start static reflex scan for all enabled cameras"));
    action->setWhatsThis(tr("Start static reflex scan for all enabled cameras"));
    connect(action, &QAction::triggered, this, &StartReflexScanWidget::update_and_exec);
    connect(action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
}

StartReflexScanWidget::~StartReflexScanWidget()
{
    // The main window's menu still holds the action: let it go from the event loop.
    disconnect(action, nullptr, this, nullptr);
    // Without a parent, the dialog's QObject child cleanup no longer deletes the action together
    // with the dialog.
    action->setParent(nullptr);
    action->deleteLater();
}

int StartReflexScanWidget::update_and_exec()
{
    emit sigStartReflexScan();
    return 0;
}

bool StartReflexScanWidget::is_config_locked()
{
    // Without io or versions, or below protocol 1.9, the configuration counts as unlocked and no
    // query is sent.
    if (!io || !versions || !(versions->protocol_version >= VersionInfo(1, 9, -1)))
        return false;
    return io->get_par_is_no("config is_changeable");
}

void StartReflexScanWidget::updateMenuAction()
{
    // setEnabled and setStatusTip make QAction emit changed. The slot therefore takes itself off
    // for the whole update and reconnects at the end; otherwise each edit would re-enter it.
    disconnect(action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
    // Disabled first; only the path that finds a suitable camera enables it again.
    action->setEnabled(false);
    locked = is_config_locked();
    if (locked) {
        action->setStatusTip(tr("Function is not available due to locked configuration. Unlock by using "
                                "Orvena2 -> Configurations."));
    } else if (!io) {
        action->setStatusTip(tr("Error while receiving number of cameras"));
    } else {
        int cameras = 0;
        if (io->get_par_i(&cameras, "camera number_of_cameras") != 0) {
            action->setStatusTip(tr("Error while receiving number of cameras"));
        } else {
            // The count bounds a loop of queries: never trust it beyond any real system.
            const int count = qBound(0, cameras, 1000);
            bool found = false;
            // Cameras are numbered from 1, and the loop stops at the first one with skipping both
            // available and enabled. Example: with a count of 3, where camera 1 lacks skipping and
            // camera 2 has it switched off, the action is enabled only if camera 3 has both.
            for (int c = 1; c <= count && !found; ++c) {
                if (!io->get_par_is_yes("camera has_static_reflex_skip c%02d", c))
                    continue;
                if (io->get_par_is_yes("camera static_reflex_skip c%02d", c))
                    found = true;
            }
            if (found) {
                action->setEnabled(true);
                action->setStatusTip(tr("Start static reflex scan for all enabled cameras"));
            } else {
                action->setStatusTip(tr("There is no camera with enabled static reflex supression. Enable this "
                                        "option using Settings -> Cameras."));
            }
        }
    }
    connect(action, &QAction::changed, this, &StartReflexScanWidget::updateMenuAction);
}
