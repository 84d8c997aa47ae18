// Navrod settings: filter, output format, multi-user options, OK and cancel.
#include "NavrodSettingsDlg.h"

#include "BackendVersions.h"
#include "CheckModulatedFlashDlg.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "SliderCalculator.h"
#include "ui_NavrodSettingsDlg.h"

#include <QSignalBlocker>

// ---- filter

void NavrodSettingsDlg::update_checkBox_6dofFilter()
{
    // Checks the box only for the exact reply "yes"; any other reply unchecks it. If the read
    // fails, the box keeps its current state and only the error is reported.
    QString reply;
    if (!readText(reply, "navrod filter")) {
        report(QStringLiteral("Error: Unable to get info about 6DOF filter"));
        return;
    }
    ui->checkBox_6dofFilter->setChecked(reply == QLatin1String("yes"));
}

void NavrodSettingsDlg::set6DofFilter()
{
    QString reply;
    if (!readText(reply, "navrod filter")) {
        report(QStringLiteral("Error: Unable to get info about 6DOF filter"));
        return;
    }
    const bool checked = ui->checkBox_6dofFilter->isChecked();
    // When the Controller already matches the box, nothing is sent, so OK with an unchanged box
    // costs one read and no set.
    if ((reply == QLatin1String("yes")) == checked)
        return;
    if (!sendSet(checked ? "navrod filter yes" : "navrod filter no"))
        report(checked ? QStringLiteral("Error: Unable to set 6DOF filter")
                       : QStringLiteral("Error: Unable to reset 6DOF filter"));
}

// ---- output format

void NavrodSettingsDlg::update_checkBox_oldOutputFormat()
{
    QString reply;
    if (!readText(reply, "navrod output_6df")) {
        report(QStringLiteral("Error: Unable to get info about old Navrod output format"));
        return;
    }
    // An exact "yes" means the old format is on; any other reply counts as the newer format.
    const bool old = reply == QLatin1String("yes");
    {
        // The blocker stops this programmatic change from emitting the box's change signal, and it
        // is released at the closing brace before activateOutput runs.
        const QSignalBlocker blocker(ui->checkBox_oldOutputFormat);
        ui->checkBox_oldOutputFormat->setChecked(old);
    }
    // Makes sure the output of the format the Controller reports is available and active: "yes"
    // gives "6df", any other reply gives "6df2".
    activateOutput(old ? QStringLiteral("6df") : QStringLiteral("6df2"));
}

void NavrodSettingsDlg::setOldOutputFormat()
{
    QString reply;
    if (!readText(reply, "navrod output_6df")) {
        report(QStringLiteral("Error: Unable to get info about old Navrod output format"));
        return;
    }
    const bool checked = ui->checkBox_oldOutputFormat->isChecked();
    // As with the filter, an unchanged box sends nothing and leaves the outputs and the network
    // dialog alone.
    if ((reply == QLatin1String("yes")) == checked)
        return;
    if (checked) {
        if (!sendSet("navrod output_6df yes"))
            report(QStringLiteral("Error: Unable to activate old Navrod output format"));
    } else {
        if (!sendSet("navrod output_6df no"))
            report(QStringLiteral("Error: Unable to deactivate old Navrod output format"));
    }
    // Runs after the set attempt, with the format the box now asks for.
    activateOutput(checked ? QStringLiteral("6df") : QStringLiteral("6df2"));
    // Without a manager this notice is skipped.
    if (manager)
        manager->transmit_message("NetworkDialog", "Orvena2", 1, "OutputTypesChanged");
}

void NavrodSettingsDlg::activateOutput(const QString &format)
{
    const QByteArray f = controllerBytes(format);
    QString reply;
    // Three steps, each stopping on a failed read: is the output available, is it active on
    // "chmon", then activate it.
    if (!readText(reply, "output available " + f)) {
        report(QStringLiteral("Error: Unable to get info output %1 available").arg(format));
        return;
    }
    // Only an exact "no" stops here; any other reply counts as available.
    if (reply == QLatin1String("no")) {
        report(QStringLiteral("Error: Output format %1 is not available and cannot be activated").arg(format));
        return;
    }
    if (!readText(reply, "output active chmon " + f)) {
        report(QStringLiteral("Error: Unable to get info output %1 active").arg(format));
        return;
    }
    // The && short-circuits, so the activation is sent only when the active query answers exactly
    // "no".
    if (reply == QLatin1String("no") && !sendSet("output active chmon " + f + " yes"))
        report(QStringLiteral("Error: Unable to activate output %1").arg(format));
}

// ---- multi-user

void NavrodSettingsDlg::update_checkBox_activateMuf()
{
    QCheckBox *box = ui->checkBox_activateMuf;
    // Blocked for the whole function, so refreshing the box never reaches
    // on_checkBox_activateMuf_stateChanged, which would send a set and uncheck the head-target
    // box.
    const QSignalBlocker blocker(box);
    QString reply;
    // If availability cannot be read, the box is unchecked and disabled, the same as when the
    // Controller says it is not available.
    if (!readText(reply, "navrod multiuser_available")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is available"));
        box->setChecked(false);
        box->setEnabled(false);
        return;
    }
    if (reply == QLatin1String("no")) {
        box->setChecked(false);
        box->setEnabled(false);
        return;
    }
    // While the configuration is locked, the box keeps the disabled state that onShowDlg gave it.
    if (!configLocked)
        box->setEnabled(true);
    if (!readText(reply, "navrod multiuser")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is activated"));
        box->setChecked(false);
        return;
    }
    box->setChecked(reply == QLatin1String("yes"));
}

void NavrodSettingsDlg::on_checkBox_activateMuf_stateChanged(int state)
{
    // Turning multi-user on enables the head-target box only if head mode is available and the
    // configuration is unlocked; turning it off always disables it.
    if (state == Qt::Checked) {
        setMultiUserNavrod(true);
        ui->checkBox_useHeadTarget->setEnabled(isMultiUserWithHeadAvailable() && !configLocked);
    } else {
        setMultiUserNavrod(false);
        ui->checkBox_useHeadTarget->setEnabled(false);
    }
    // The head-target box is always unchecked here. If it was checked, its own stateChanged fires,
    // so setUseHeadTarget(false) turns the Controller's head setting off too.
    ui->checkBox_useHeadTarget->setChecked(false);
}

void NavrodSettingsDlg::setMultiUserNavrod(bool on)
{
    QString reply;
    if (!readText(reply, "navrod multiuser_available")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is available"));
        return;
    }
    // Only an exact "yes" on availability lets the set go ahead; any other reply returns without a
    // report.
    if (reply != QLatin1String("yes"))
        return;
    if (!readText(reply, "navrod multiuser")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is activated"));
        return;
    }
    // No set when the Controller already has the wanted state.
    if ((reply == QLatin1String("yes")) == on)
        return;
    if (!sendSet(on ? "navrod multiuser yes" : "navrod multiuser no"))
        report(on ? QStringLiteral("Error: Unable to activate multiuser Navrod")
                  : QStringLiteral("Error: Unable to deactivate multiuser Navrod"));
}

bool NavrodSettingsDlg::isMultiUserWithHeadAvailable()
{
    // Controllers below protocol 0.13 are not asked and count as supporting head mode.
    if (!protocolAtLeast(0, 13))
        return true;
    QString reply;
    if (!readText(reply, "navrod multiuser_with_head_available")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod with head is available"));
        return false;
    }
    // A failed read gives false; any reply other than an exact "no" gives true.
    return reply != QLatin1String("no");
}

void NavrodSettingsDlg::update_checkBox_useHeadTarget()
{
    QCheckBox *box = ui->checkBox_useHeadTarget;
    const QSignalBlocker blocker(box);
    QString reply;
    // A failed read is reported and then falls through to the disable-and-uncheck path at the end.
    const bool read = readText(reply, "navrod multiuser_available");
    if (!read)
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is available"));
    // The conditions are checked in order, so the head-availability query is sent only when
    // multi-user is available and its box is checked.
    if (read && reply != QLatin1String("no") && ui->checkBox_activateMuf->isChecked()
        && isMultiUserWithHeadAvailable()) {
        if (!configLocked)
            box->setEnabled(true);
        if (!readText(reply, "navrod multiuser_with_head")) {
            report(QStringLiteral("Error: Unable to get info whether multiuser Navrod with head is activated"));
            box->setChecked(false);
            return;
        }
        box->setChecked(reply == QLatin1String("yes"));
        return;
    }
    // Any unmet condition leaves the box disabled and unchecked.
    box->setEnabled(false);
    box->setChecked(false);
}

void NavrodSettingsDlg::on_checkBox_useHeadTarget_stateChanged(int state)
{
    setUseHeadTarget(state == Qt::Checked);
    // Re-reads the Controller's maximum device count once the head setting has been sent.
    update_spinBox_numNavrods_Maximum();
}

// Like setMultiUserNavrod, but here only an exact "no" on availability stops it. Head availability
// is checked only from protocol 0.13.
void NavrodSettingsDlg::setUseHeadTarget(bool on)
{
    QString reply;
    if (!readText(reply, "navrod multiuser_available")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod is available"));
        return;
    }
    if (reply == QLatin1String("no"))
        return;
    if (protocolAtLeast(0, 13)) {
        if (!readText(reply, "navrod multiuser_with_head_available")) {
            report(QStringLiteral("Error: Unable to get info multiuser Navrod with head available"));
            return;
        }
        if (reply == QLatin1String("no"))
            return;
    }
    if (!readText(reply, "navrod multiuser_with_head")) {
        report(QStringLiteral("Error: Unable to get info whether multiuser Navrod with head is activated"));
        return;
    }
    if ((reply == QLatin1String("yes")) == on)
        return;
    if (!sendSet(on ? "navrod multiuser_with_head yes" : "navrod multiuser_with_head no"))
        report(on ? QStringLiteral("Error: Unable to activate multiuser Navrod with head")
                  : QStringLiteral("Error: Unable to deactivate multiuser Navrod with head"));
}

// Left empty: the filter is sent only on OK, through set6DofFilter.
void NavrodSettingsDlg::on_checkBox_6dofFilter_stateChanged(int) {}

// Left empty: the format is sent only on OK, through setOldOutputFormat.
void NavrodSettingsDlg::on_checkBox_oldOutputFormat_stateChanged(int) {}

// ---- the all-in-one model

void NavrodSettingsDlg::enable_veloqube_widget(bool veloqube)
{
    // Hides only the filter, multi-user and head-target boxes; all other widgets keep their
    // visibility.
    ui->checkBox_6dofFilter->setVisible(!veloqube);
    ui->checkBox_activateMuf->setVisible(!veloqube);
    ui->checkBox_useHeadTarget->setVisible(!veloqube);
}

void NavrodSettingsDlg::check_veloqube_default_settings()
{
    // From protocol 0.6, the filter is switched on unless the Controller already answers "yes".
    if (!protocolAtLeast(0, 6))
        return;
    QString reply;
    readText(reply, "navrod filter");
    if (reply != QLatin1String("yes"))
        sendSet("navrod filter yes");
}

// ---- OK and cancel

void NavrodSettingsDlg::finish()
{
    // OK and cancel both end here: the timer stops and the slot lists are freed before the dialog
    // closes with result 0.
    onHideDlg();
    done(0);
}

void NavrodSettingsDlg::on_pushButton_ok_clicked()
{
    // Filter and format are sent before the per-slot assignments and target parameters.
    set6DofFilter();
    setOldOutputFormat();
    if (!assignedDevices.isEmpty()) {
        // Only the first count slots are written. For example, a spin box of 3 with 5 devices in
        // the list writes slots 0 to 2.
        const int count = qMin(ui->spinBox_numNavrods->value(), assignedDevices.size());
        const int position = ui->horizontalSlider_flashintensity->value();
        bool anyTarget = false;
        for (int i = 0; i < count; ++i) {
            Device *d = assignedDevices[i];
            // setAssignment sends only after the assignment has been modified in this session.
            setAssignment(d);
            // Only a slider that stands for the devices sets their intensity;
            // otherwise each keeps its own (what the flash column shows).
            const int flash = sliderDefinesFlash ? calculator->get_flash_intensity(i, position) : d->flashIntensity;
            setTargetParameter(d, ui->spinBox_syncGroups->value(), flash);
            anyTarget = anyTarget || d->hasTargetParameter;
        }
        // The flash check dialog is shown modally only when at least one written device has target
        // parameters, and it is deleted once its exec returns.
        if (anyTarget) {
            auto *check = new CheckModulatedFlashDlg(this, manager);
            check->udpate_and_exec();
            delete check;
        }
    }
    finish();
}

void NavrodSettingsDlg::reject()
{
    on_pushButton_cancel_clicked();
}

void NavrodSettingsDlg::on_pushButton_cancel_clicked()
{
    if (!initialised && assignedDevices.isEmpty()) {
        // Not filled (old Controller) or already closed: nothing to undo.
        onHideDlg();
        done(0);
        return;
    }
    int hi = -1;
    // is_assignment_changed gives the highest changed slot index. Slots at or above the count
    // shown at opening have to be reopened before they can be undone. For example, initial count 2
    // with index 4 changed: the count becomes 5, F3 to F5 are restored, then the count is set
    // back.
    if (is_assignment_changed(hi) && hi >= initialNumNavrods) {
        const int cur = ui->spinBox_numNavrods->value();
        if (!manager || manager->set_par("navrod number_of_devices %d", hi + 1) != 0) {
            report(QStringLiteral("Error: Unable to reset number of Navrods = %1").arg(hi + 1));
            finish();
            return;
        }
        // k is the 1-based slot number and k - 1 its journal index, bounded by the journal size.
        for (int k = initialNumNavrods + 1; k <= hi + 1 && k - 1 < assignmentJournal.size(); ++k) {
            const NavrodAssignment *entry = assignmentJournal.at(k - 1);
            if (!entry->changed)
                continue;
            // A removed original is sent back, which also replaces any device assigned later.
            // Entries without a stored model_intern are skipped.
            if (entry->deviceRemoved) {
                // Putting the original back also replaces whatever was put in.
                if (!entry->model_intern.isEmpty() && !sendAssignment(k, entry->vendor, entry->model_intern, entry->serial)) {
                    report(QStringLiteral("Error: Unable to set assignment of Navrod F%1").arg(k));
                    finish();
                    return;
                }
            } else if (entry->deviceAssigned) {
                if (manager->set_par("navrod device b%2.2d none", k) != 0) {
                    report(QStringLiteral("Error: Unable to set assignment of Navrod F%1 to none").arg(k));
                    finish();
                    return;
                }
            }
        }
        // Puts back the count the spin box shows; the step below then returns it to the count from
        // opening.
        if (manager->set_par("navrod number_of_devices %d", cur) != 0) {
            report(QStringLiteral("Error: Unable to reset number of Navrods = %1").arg(cur));
            finish();
            return;
        }
    }
    // Multi-user and head mode go back to the states captured in onShowDlg; each is a no-op if the
    // Controller already matches.
    setMultiUserNavrod(initialMultiUser);
    setUseHeadTarget(initialHeadTargets);
    if (ui->spinBox_numNavrods->value() != initialNumNavrods) {
        if (!manager || manager->set_par("navrod number_of_devices %d", initialNumNavrods) != 0) {
            report(QStringLiteral("Error: Unable to reset number of Navrods = %1").arg(initialNumNavrods));
            finish();
            return;
        }
    }
    // initialAssignment holds the copies made at opening. Each is re-sent (only if modified) with
    // the initial sync groups and the calculator's initial flash for its index.
    for (int i = 0; i < initialAssignment.size(); ++i) {
        Device *record = initialAssignment[i];
        setAssignment(record);
        setTargetParameter(record, initialSyncGroups, calculator->get_initial_flash_value(i));
    }
    {
        // The blockers keep the restored widget values from reaching their change slots.
        const QSignalBlocker b1(ui->spinBox_syncGroups);
        const QSignalBlocker b2(ui->horizontalSlider_flashintensity);
        const QSignalBlocker b3(ui->checkBox_oldOutputFormat);
        ui->spinBox_syncGroups->setValue(initialSyncGroups);
        ui->horizontalSlider_flashintensity->setValue(calculator->get_initial_slider_position());
        ui->checkBox_oldOutputFormat->setChecked(initialOldOutputFormat);
    }
    finish();
}
