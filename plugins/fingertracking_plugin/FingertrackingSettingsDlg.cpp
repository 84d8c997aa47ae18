/*
 * Runs the finger tracking settings dialog against the Controller link. update_and_exec reads the
 * lock and availability state, passes them to the geometry and tactile pages and loads the hand
 * count, and only then shows the dialog. Edits of the hand count go to the Controller at once and
 * are passed on to both pages. reject() sends back the count read at opening if it was edited,
 * while accept() keeps it. The reacting flag keeps the dialog's own spin box updates from being
 * sent back.
 */
#include "FingertrackingSettingsDlg.h"

#include "EventLine.h"
#include "GeometrySettings.h"
#include "IOManager.h"
#include "SettingsLink.h"
#include "ScreenFit.h"
#include "TactileSettings.h"

FingertrackingSettingsDlg::FingertrackingSettingsDlg(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), link(link), versions(versions), parentWindow(parent)
{
    ui.setupUi(this);
    ScreenFit::fitOnShow(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    geometrySettings = new GeometrySettings(link, this, versions);
    tactileSettings = new TactileSettings(link, this, versions);
    // The tabs created by setupUi are removed and deleted, so the two pages are the only tabs.
    while (ui.tabWidget->count() > 0) {
        QWidget *placeholder = ui.tabWidget->widget(0);
        ui.tabWidget->removeTab(0);
        delete placeholder;
    }
    ui.tabWidget->addTab(geometrySettings, tr("&Hand geometry"));
    ui.tabWidget->addTab(tactileSettings, tr("&Tactile"));
}

void FingertrackingSettingsDlg::report(const QString &text)
{
    sendEventLine(link, text);
}

bool FingertrackingSettingsDlg::isFingerTrackingAvailable()
{
    // Because of &&, the Controller is asked only when the protocol check passes; on an older
    // protocol availability is false.
    return settingslink::protocolAtLeast(versions, 0, 17)
           && settingslink::isYes(link, "fingertracking available");
}

bool FingertrackingSettingsDlg::is_config_locked()
{
    // The same order applies here: an older protocol counts as unlocked, and only a "no" reply
    // locks the configuration.
    return settingslink::protocolAtLeast(versions, 1, 9)
           && settingslink::isNo(link, "config is_changeable");
}

void FingertrackingSettingsDlg::update_spinBox_numberOfHands()
{
    int max = 4;
    if (!link || link->get_par_i(&max, "fingertracking max_number_of_hands") != 0) {
        report(QStringLiteral("Error ln71: Unable to get info maximum number of hands"));
        max = 4;
    }
    // Hands are numbered with two digits on the Controller.
    ui.spinBox_numberOfHands->setMaximum(qBound(0, max, 99));
    // With reacting cleared, setValue below does not make the valueChanged slot send the count
    // back to the Controller.
    reacting = false;
    int n = 0;
    if (!link || link->get_par_i(&n, "fingertracking number_of_hands") != 0) {
        report(QStringLiteral("Error ln80: Unable to get info number of hands"));
        n = 0;
    }
    ui.spinBox_numberOfHands->setValue(n);
    // The value is read back from the spin box, not taken from n, so it is the clamped one: n = 7
    // with a maximum of 4 gives 4, and Cancel restores that.
    handsAtOpening = ui.spinBox_numberOfHands->value();
    geometrySettings->setNumberOfHands(handsAtOpening);
    reacting = true;
}

void FingertrackingSettingsDlg::update_max_num_fingertracking_warning()
{
    QSpinBox *s = ui.spinBox_numberOfHands;
    if (s->isEnabled() && s->value() == s->maximum())
        ui.label_max_error->setText(tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    else
        ui.label_max_error->clear();
}

void FingertrackingSettingsDlg::on_spinBox_numberOfHands_valueChanged(int n)
{
    if (!reacting)
        return;
    // The geometry page follows only a count the Controller accepted, while the tactile page and
    // the warning follow every change.
    if (!link || link->set_par("fingertracking number_of_hands %d", n) != 0)
        report(QStringLiteral("Error ln109: Unable to set number of hands = %1").arg(n));
    else
        geometrySettings->onSpinBoxNumberOfHandsValueChanged(n);
    tactileSettings->onParentNumHandsValueChanged(n);
    update_max_num_fingertracking_warning();
    // From now on Cancel must send handsAtOpening back.
    handsChanged = true;
}

void FingertrackingSettingsDlg::enableDialog(bool on)
{
    ui.label_numberOfHands->setEnabled(on);
    // The lock overrides on: a locked configuration keeps the count and OK disabled even when
    // tracking is available.
    ui.spinBox_numberOfHands->setEnabled(on && !locked);
    ui.pushButton_ok->setEnabled(on && !locked);
    geometrySettings->enableDialog(on);
}

int FingertrackingSettingsDlg::update_and_exec()
{
    // locked must be set before enableDialog below, because enableDialog reads it.
    locked = is_config_locked();
    geometrySettings->locked = locked;
    tactileSettings->locked = locked;
    if (locked) {
        setWindowIcon(lockIcon);
        ui.spinBox_numberOfHands->setEnabled(false);
        ui.pushButton_ok->setEnabled(false);
        geometrySettings->enableDialog(false);
        tactileSettings->enableDialog(false);
    } else {
        if (parentWindow)
            setWindowIcon(parentWindow->windowIcon());
        ui.spinBox_numberOfHands->setEnabled(true);
    }
    const bool available = isFingerTrackingAvailable();
    geometrySettings->available = available;
    tactileSettings->available = available;
    // This runs after the lock branch, so it is also what turns OK on again when the configuration
    // is unlocked and tracking is available.
    enableDialog(available);
    handsChanged = false;
    // This runs after the page states are set and leaves reacting true, so user edits are sent
    // from here on.
    update_spinBox_numberOfHands();
    update_max_num_fingertracking_warning();
    if (available) {
        geometrySettings->updateModule();
        tactileSettings->updateModule();
    }
    return exec();
}

void FingertrackingSettingsDlg::on_pushButton_ok_clicked()
{
    geometrySettings->onPushButton_ok_clicked();
    accept();
}

void FingertrackingSettingsDlg::accept()
{
    done(1);
}

void FingertrackingSettingsDlg::reject()
{
    tactileSettings->onParentCancelClicked();
    // The restore is sent only when the count was edited since this showing, because
    // update_and_exec clears handsChanged.
    if (handsChanged && link && link->set_par("fingertracking number_of_hands %d", handsAtOpening) != 0)
        report(QStringLiteral("Error ln108: Unable to set number of hands = %1").arg(handsAtOpening));
    done(0);
}
