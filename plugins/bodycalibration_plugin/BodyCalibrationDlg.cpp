/*
 * Implements the modal body calibration dialog, which has a custom calibration page and a target
 * library page. It opens from a bus request or from update_and_exec. Before running, it rebuilds
 * the target library page, stops tracking, checks the configuration lock and tracking
 * availability, and then restarts tracking. The running flag and the visibility check turn down a
 * second opening. On close it resets the target status, stops tracking and sends "reopen" back to
 * the module that asked for the dialog. Controller parameters answer the gates, falling back to
 * defaults for older protocol versions.
 */
#include "BodyCalibrationDlg.h"

#include "BackendVersions.h"
#include "BodyCalMessageReceiver.h"
#include "ControllerText.h"
#include "CustomBodyCalibration.h"
#include "IOManager.h"
#include "TargetLibrary.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <cstring>

BodyCalibrationDlg::BodyCalibrationDlg(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(iom), parentWidget_(parent), backendVersions(versions)
{
    setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/images/lock.png"));

    {
        // The blocker keeps currentChanged from reaching on_tabWidget_currentChanged while the
        // designer's pages are replaced.
        const QSignalBlocker blocker(tabWidget);
        while (tabWidget->count() > 0) {
            QWidget *page = tabWidget->widget(0);
            tabWidget->removeTab(0);
            delete page;
        }
        customBodyCalibration = new CustomBodyCalibration(ioManager, this, backendVersions);
        tabWidget->addTab(customBodyCalibration, tr("C&ustom"));
        targetLibrary = new TargetLibrary(ioManager, this, backendVersions);
        tabWidget->addTab(targetLibrary, tr("&Target Library"));
    }
    initMessageReceiver();
}

BodyCalibrationDlg::~BodyCalibrationDlg() = default;

void BodyCalibrationDlg::initMessageReceiver()
{
    receiver = new BodyCalMessageReceiver(this, ioManager);
    // Queued, so the sender's transmit_message returns before the modal dialog starts.
    receiver->subscribe(ioManager, {"BodyCalModule"});
    connect(receiver, &BodyCalMessageReceiver::OpenBodyCalDialog, this,
            &BodyCalibrationDlg::onReceiveOpenBodyCalDialog, Qt::QueuedConnection);
}

void BodyCalibrationDlg::about_to_exit()
{
    if (receiver)
        receiver->unsubscribe();
}

bool BodyCalibrationDlg::protocolAtLeast(int major, int minor) const
{
    // With no version information, every protocol check fails.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

// ------------------------------------------------------------------ tabs

void BodyCalibrationDlg::add_items_to_tab()
{
    // The rebuilding moves pages around; the custom tab is refreshed once,
    // when the opening makes it current.
    const QSignalBlocker blocker(tabWidget);
    // Deleting the old page also drops its tab. Afterwards the order is Target Library (0), then
    // Custom (1), which on_tabWidget_currentChanged and update_and_exec rely on.
    delete targetLibrary;
    targetLibrary = new TargetLibrary(ioManager, this, backendVersions);
    tabWidget->addTab(targetLibrary, tr("&Target Library"));
    const int custom = tabWidget->indexOf(customBodyCalibration);
    if (custom >= 0)
        tabWidget->removeTab(custom);
    tabWidget->addTab(customBodyCalibration, tr("C&ustom"));
}

void BodyCalibrationDlg::on_tabWidget_currentChanged(int index)
{
    // Index 1 is the custom page in the order add_items_to_tab leaves.
    if (index == 1 && customBodyCalibration) {
        customBodyCalibration->update_content();
        customBodyCalibration->setFocus();
    }
}

void BodyCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6 || event->key() == Qt::Key_F7) {
        // F6 and F7 toggle between the two pages. All other keys, Escape included, go to QDialog.
        tabWidget->setCurrentIndex(tabWidget->currentIndex() == 0 ? 1 : 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ----------------------------------------------------------------- opening

int BodyCalibrationDlg::update_and_exec()
{
    // A nested call while the dialog runs returns Rejected at once.
    if (running)
        return QDialog::Rejected;
    running = true;
    add_items_to_tab();
    try_stop_tracking();
    locked = is_config_locked();
    bool startTracking = true;
    // A locked configuration still starts tracking; only missing tracking skips the start.
    if (locked) {
        setWindowIcon(lockIcon);
        customBodyCalibration->set_locked(true);
        targetLibrary->set_locked(true);
        targetLibrary->enableDialog(false);
    } else {
        setWindowIcon(parentWidget_ ? parentWidget_->windowIcon() : QIcon());
        customBodyCalibration->set_locked(false);
        targetLibrary->set_locked(false);
        targetLibrary->enableDialog(true);
        if (!isTrackingAvailable()) {
            enableDialog(false, tr("<b><font color=red>Tracking is not available!</font></b>"));
            startTracking = false;
        } else {
            enableDialog(true, QString());
        }
    }
    if (startTracking) {
        // Going to 0 first makes the switch to 1 fire currentChanged even when 1 was already
        // current, so the custom page is refreshed.
        tabWidget->setCurrentIndex(0);
        tabWidget->setCurrentIndex(1);
        targetLibrary->update_content();
        try_start_tracking();
    }
    // exec() blocks until the dialog closes; only then can a new opening pass the running check.
    const int result = exec();
    running = false;
    return result;
}

void BodyCalibrationDlg::onReceiveOpenBodyCalDialog(QString src, QString msg)
{
    // Also true while a calibration has hidden the dialog but exec() is still running.
    if (running || isVisible()) {
        // Renewing the tabs now would delete the target library under the
        // running dialog (also while a calibration hides it): the request is
        // turned down and its sender comes back.
        const QByteArray sender = src.toLatin1();
        ioManager->transmit_message(sender.constData(), "BodyCalModule", 1, "reopen");
        return;
    }
    openerName = src;
    requestedBodyId = msg;
    add_items_to_tab();
    customBodyCalibration->set_bodycal_type_and_id(src, msg);
    update_and_exec();
}

// ----------------------------------------------------------------- closing

void BodyCalibrationDlg::reject()
{
    if (protocolAtLeast(1, 11)) {
        char reply[IOManager::kReplySize];
        ioManager->execute_cmd(reply, "orvena2 targetlib reset_target_status_tracked");
    }
    // The target status reset above is sent even when a disabled exit button keeps the dialog
    // open.
    if (!pushButton_exit->isEnabled())
        return;
    try_stop_tracking();
    QDialog::reject();
    if (!openerName.isEmpty()) {
        // The name is copied and cleared before sending, so each opening sends at most one
        // "reopen".
        const QByteArray opener = openerName.toLatin1();
        openerName.clear();
        ioManager->transmit_message(opener.constData(), "BodyCalModule", 1, "reopen");
    }
    requestedBodyId.clear();
    customBodyCalibration->set_bodycal_type_and_id(QString(), QString());
}

// ---------------------------------------------------- tracking and gates

bool BodyCalibrationDlg::statusActive(QString &state)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    // A nonzero result means there was no answer; state is then left untouched.
    if (ioManager->get_par(value, "status active") != 0)
        return false;
    state = controllerText(value);
    return true;
}

void BodyCalibrationDlg::try_stop_tracking()
{
    // Without an answer nothing is known to be running: nothing is sent.
    QString state;
    if (!statusActive(state))
        return;
    // Tracking is stopped only when the controller reports a state other than "none" or "err".
    if (state != QLatin1String("none") && state != QLatin1String("err")) {
        char reply[IOManager::kReplySize];
        ioManager->execute_cmd(reply, "orvena2 tracking stop");
    }
}

void BodyCalibrationDlg::try_start_tracking()
{
    QString state;
    if (!statusActive(state))
        return;
    // Tracking is started only when nothing runs ("none" or "err") and the controller answers yes
    // to "tracking available".
    if (state != QLatin1String("none") && state != QLatin1String("err"))
        return;
    if (ioManager->get_par_is_yes("tracking available")) {
        char reply[IOManager::kReplySize];
        ioManager->execute_cmd(reply, "orvena2 tracking start");
    }
}

bool BodyCalibrationDlg::isTrackingAvailable()
{
    // Before protocol 0.17 tracking is assumed to be available; after that, only an explicit no
    // makes it unavailable.
    if (!protocolAtLeast(0, 17))
        return true;
    return !ioManager->get_par_is_no("tracking available");
}

bool BodyCalibrationDlg::is_config_locked()
{
    // Before protocol 1.9 the configuration is never locked; after that, only an explicit no to
    // "config is_changeable" locks it.
    if (!protocolAtLeast(1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

// ------------------------------------------------------- enabled states

void BodyCalibrationDlg::enableDialog(bool enable, const QString &text)
{
    if (enable) {
        label_error->clear();
        label_error->hide();
    } else {
        label_error->setText(text);
        label_error->show();
    }
    // When locked, only the error label changes; the pages keep their locked state.
    if (!locked) {
        targetLibrary->enableDialog(enable);
        customBodyCalibration->enableDialog(enable, QString());
    }
}

void BodyCalibrationDlg::set_pushButton_exit_enabled(bool b)
{
    pushButton_exit->setEnabled(b);
}

void BodyCalibrationDlg::set_only_tab_with_index_enabled(int index, bool b)
{
    // The page at the given index is left alone and the other page gets b. Index 0 is the target
    // library and 1 is the custom page.
    if (index != 0 && targetLibrary)
        targetLibrary->enableDialog(b);
    if (index != 1)
        customBodyCalibration->enableDialog(b, QString());
}
