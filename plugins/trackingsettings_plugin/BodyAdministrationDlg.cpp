/*
 * Runs the body administration dialog. The constructor chooses its tabs by backend model and
 * protocol version, subscribes a bus receiver and fills the tab widget. update_and_exec refreshes
 * the configuration lock and button states, then runs the dialog modally. Selection signals from
 * the tabs store the chosen body type and index, and the calibration, hybrid calibration and
 * adjustment buttons send them as text to other modules through startOther. Calibration and
 * adjustment are available only once the receiver has announced them, and configuration changes
 * reach the dialog and every tab.
 */
#include "BodyAdministrationDlg.h"

#include "BackendVersions.h"
#include "BodyAdminMessageReceiver.h"
#include "BusText.h"
#include "EventLine.h"
#include "FilterDialog.h"
#include "FingertrackingAdministration.h"
#include "IOManager.h"
#include "MtAdministration.h"
#include "NavrodAdministration.h"
#include "StandardAdministration.h"

#include <QKeyEvent>

namespace {
// A null versions pointer gives false. With a requirement of 1.3, version 1.2 fails, while 1.3 and
// 2.0 pass.
bool protocolAtLeast(const BackendVersions *v, int major, int minor)
{
    return v && (v->protocol_version.major > major
                 || (v->protocol_version.major == major && v->protocol_version.minor >= minor));
}
} // namespace

BodyAdministrationDlg::BodyAdministrationDlg(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(iom), backendVersions(versions), parentWidget(parent)
{
    ui.setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    currentTabIndex = 0;
    // A null versions pointer counts as not VELOQUBE.
    const bool veloqube = versions && versions->model == QLatin1String("VELOQUBE");
    auto *standard = new StandardAdministration(iom, this, versions, QString());
    navrodTab = new NavrodAdministration(iom, this, versions, QString());
    tabs << standard << navrodTab;
    // When veloqube is true, versions is non-null, so systemVersionAtLeast294 can read it here.
    if (protocolAtLeast(versions, 1, 3) && (!veloqube || systemVersionAtLeast294()))
        tabs << new MtAdministration(iom, this, versions, QString());
    if (!veloqube && protocolAtLeast(versions, 0, 17))
        tabs << new FingertrackingAdministration(iom, this, versions, QString());
    // Runs after the tab list is filled, so every tab gets the initial lock state.
    update_config_locked();
    // Must come after the tabs exist, because it connects each tab to activeConfigurationChanged.
    initMessageReceiver();
    // Clears the tabs that setupUi created, so the widget holds exactly the tabs list in the same
    // order.
    while (ui.tabWidget->count() > 0)
        ui.tabWidget->removeTab(0);
    for (BodyTypeAdministrationTab *tab : tabs) {
        connect(tab, &BodyTypeAdministrationTab::selection_changed, this,
                &BodyAdministrationDlg::onAdminTabWidget_selectionChanged);
        ui.tabWidget->addTab(tab, tab->getTabTitle());
    }
    bodyCalAvailable = false;
    bodyAdjustmentAvailable = false;
}

BodyAdministrationDlg::~BodyAdministrationDlg() = default;

bool BodyAdministrationDlg::systemVersionAtLeast294() const
{
    const VersionInfo &v = backendVersions->system_version;
    // 2.9.4 and 2.10.0 pass, and 2.9.3 fails.
    return v.major > 2 || (v.major == 2 && v.minor > 9) || (v.major == 2 && v.minor == 9 && v.patch >= 4);
}

void BodyAdministrationDlg::initMessageReceiver()
{
    receiver = new BodyAdminMessageReceiver(this, ioManager);
    receiver->subscribe(ioManager, {"GlobalEvent", "BodyAdministrationModule"});
    // Queued, so the reopen and its exec() start from the event loop and not inside the receiver's
    // message handling.
    connect(receiver, &BodyAdminMessageReceiver::dialogReopen, this, &BodyAdministrationDlg::onReceiveReopen,
            Qt::QueuedConnection);
    connect(receiver, &BodyAdminMessageReceiver::BodyCalAvailable, this,
            &BodyAdministrationDlg::onReceiveBodyCalAvailable);
    connect(receiver, &BodyAdminMessageReceiver::BodyAdjustmentAvailable, this,
            &BodyAdministrationDlg::onReceiveBodyAdjustmentAvailable);
    connect(receiver, &BodyAdminMessageReceiver::activeConfigurationChanged, this,
            &BodyAdministrationDlg::update_config_locked);
    for (BodyTypeAdministrationTab *tab : tabs)
        connect(receiver, &BodyAdminMessageReceiver::activeConfigurationChanged, tab,
                &BodyTypeAdministrationTab::ON_activeConfigurationChanged);
}

void BodyAdministrationDlg::about_to_exit()
{
    if (receiver)
        receiver->unsubscribe();
}

bool BodyAdministrationDlg::is_config_locked()
{
    // Below protocol 1.9 the configuration never counts as locked.
    if (!protocolAtLeast(backendVersions, 1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

void BodyAdministrationDlg::update_config_locked()
{
    configLocked = is_config_locked();
    for (BodyTypeAdministrationTab *tab : tabs)
        tab->setConfigLockedStatus(configLocked);
}

BodyTypeAdministrationTab *BodyAdministrationDlg::currentTab() const
{
    // Returns nullptr when currentTabIndex is outside the list, for example when there are no
    // tabs.
    return tabs.value(currentTabIndex, nullptr);
}

int BodyAdministrationDlg::getCurrentBodyindex(int tabIndex)
{
    // Only tabs 0 and 1, the standard and navrod tabs that are always created, report a body; any
    // other index gives -1.
    if (tabIndex == 0 || tabIndex == 1)
        return tabs.at(tabIndex)->getCurrentBodyindex();
    return -1;
}

int BodyAdministrationDlg::update_and_exec()
{
    update_config_locked();
    // Shows the lock icon while locked; otherwise it uses the parent's icon, or no icon without a
    // parent.
    setWindowIcon(configLocked ? lockIcon : (parentWidget ? parentWidget->windowIcon() : QIcon()));
    for (QPushButton *b : {ui.pushButton_filter, ui.pushButton_calibration, ui.pushButton_hybridCalibration,
                           ui.pushButton_body_adjustment})
        b->setEnabled(!configLocked);
    // On VELOQUBE the flag keeps its earlier value, which starts as false.
    if (!backendVersions || backendVersions->model != QLatin1String("VELOQUBE"))
        multiUserEnabled = navrodTab->is_multiuser_enabled();
    if (!bodyCalAvailable)
        ui.pushButton_calibration->setEnabled(false);
    // Adjustment stays off while multi-user is enabled, whatever the current tab says.
    if (!bodyAdjustmentAvailable || multiUserEnabled)
        ui.pushButton_body_adjustment->setEnabled(false);
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
    update_body_filter_button();
    update_body_hybridCalibration_button();
    // Returns exec()'s result to the caller.
    return exec();
}

void BodyAdministrationDlg::update_calibration_button()
{
    if (bodyCalAvailable && currentTab())
        ui.pushButton_calibration->setEnabled(currentTab()->is_bodycal_possible());
}

void BodyAdministrationDlg::update_body_adjustment_button()
{
    if (bodyAdjustmentAvailable && !multiUserEnabled && currentTab())
        ui.pushButton_body_adjustment->setEnabled(currentTab()->is_bodyadjustment_possible());
}

void BodyAdministrationDlg::update_body_filter_button()
{
    if (currentTab())
        ui.pushButton_filter->setEnabled(currentTab()->is_filter6d_possible());
}

void BodyAdministrationDlg::update_body_hybridCalibration_button()
{
    if (currentTab())
        ui.pushButton_hybridCalibration->setEnabled(currentTab()->is_hybridbodycalibration_possible());
}

void BodyAdministrationDlg::onAdminTabWidget_selectionChanged(QString btype, int bid)
{
    currentBodyType = btype;
    currentBodyIndex = bid;
    update_calibration_button();
    update_body_adjustment_button();
    update_body_filter_button();
    update_body_hybridCalibration_button();
}

void BodyAdministrationDlg::on_tabWidget_currentChanged(int index)
{
    // Ignores changes while the dialog is hidden, such as those caused by removeTab and addTab in
    // the constructor, and ignores -1 from an empty widget.
    if (!isVisible() || index < 0 || index >= tabs.size())
        return;
    currentTabIndex = index;
    tabs.at(index)->update_tab();
    update_calibration_button();
    update_body_adjustment_button();
    update_body_hybridCalibration_button();
    update_body_filter_button();
}

void BodyAdministrationDlg::startOther(const char *target, const QString &text)
{
    hide();
    if (ioManager->transmit_message(target, "BodyAdministrationModule", 1, busBytes(text).constData()) < 0) {
        // Nobody took the request: come back instead of staying hidden.
        sendEventLine(ioManager, QStringLiteral("Error: Unable to open the dialog of %1: the module is not loaded")
                                     .arg(QString::fromLatin1(target)));
        QMetaObject::invokeMethod(this, &BodyAdministrationDlg::onReceiveReopen, Qt::QueuedConnection);
    }
}

void BodyAdministrationDlg::on_pushButton_calibration_clicked()
{
    if (currentBodyIndex < 0)
        return;
    // The index goes out 1-based with two digits: currentBodyIndex 4 becomes "b05".
    startOther("BodyCalModule", QStringLiteral("OpenBodyCalDialog %1 b%2")
                                    .arg(currentBodyType)
                                    .arg(currentBodyIndex + 1, 2, 10, QLatin1Char('0')));
}

void BodyAdministrationDlg::on_pushButton_hybridCalibration_clicked()
{
    if (currentBodyIndex < 0 || !currentTab())
        return;
    // Sends the index 1-based without padding and separates the fields with '|', so index 4 is
    // sent as 5.
    const QString status = currentTab()->getBodyCalibrationStatus(currentBodyType, currentBodyIndex);
    startOther("HybridBodyCalibration", QStringLiteral("OpenHybridBodyCalibration %1|%2|%3")
                                            .arg(currentBodyType)
                                            .arg(currentBodyIndex + 1)
                                            .arg(status));
}

void BodyAdministrationDlg::on_pushButton_body_adjustment_clicked()
{
    if (currentBodyIndex < 0 || !currentTab())
        return;
    const QString status = currentTab()->getBodyCalibrationStatus(currentBodyType, currentBodyIndex);
    // A status of "not calibrated" is sent as "uncalibrated"; every other status is sent as
    // "calibrated".
    startOther("BodyAdjustmentModule",
               QStringLiteral("OpenBodyAdjustmentDialog %1|%2|%3")
                   .arg(currentBodyType)
                   .arg(currentBodyIndex + 1)
                   .arg(status == QLatin1String("not calibrated") ? QStringLiteral("uncalibrated")
                                                                   : QStringLiteral("calibrated")));
}

void BodyAdministrationDlg::on_pushButton_filter_clicked()
{
    {
        // The inner block ends the FilterDialog once its modal run returns, and only then is the
        // current tab refreshed.
        FilterDialog dialog(ioManager, this, backendVersions);
        dialog.update_and_exec(currentTabIndex, getCurrentBodyindex(currentTabIndex));
    }
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
}

void BodyAdministrationDlg::on_pushButton_exit_clicked()
{
    accept();
}

void BodyAdministrationDlg::reject()
{
    // Escape and the close button lead to exit, so the dialog always ends accepted.
    on_pushButton_exit_clicked();
}

void BodyAdministrationDlg::onReceiveReopen()
{
    // A reopen while the dialog is visible is ignored, so exec() is never entered twice.
    if (isVisible())
        return;
    if (BodyTypeAdministrationTab *tab = currentTab())
        tab->update_tab();
    exec();
}

void BodyAdministrationDlg::onReceiveBodyCalAvailable()
{
    bodyCalAvailable = true;
}

void BodyAdministrationDlg::onReceiveBodyAdjustmentAvailable()
{
    bodyAdjustmentAvailable = true;
}

void BodyAdministrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && ui.tabWidget->count() > 0) {
        // F8 cycles through the tabs and wraps around: with 3 tabs, index 2 goes to 0. Other keys
        // go to QDialog.
        ui.tabWidget->setCurrentIndex((ui.tabWidget->currentIndex() + 1) % ui.tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}
