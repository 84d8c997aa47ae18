// Navrod settings: radio transceiver check, sync groups, flash intensity,
// the one-second poll of radio devices.
#include "NavrodSettingsDlg.h"

#include "BackendVersions.h"
#include "IOManager.h"
#include "SliderCalculator.h"
#include "ui_NavrodSettingsDlg.h"

#include <QSignalBlocker>

// Returns true as soon as one transceiver reports itself present. It returns false when the radio
// is not available, when no transceiver answers yes, or when any read fails; a failed read is
// reported. Each transceiver is looked up by its number, and the text read back is passed into the
// query that asks whether it is present.
bool NavrodSettingsDlg::isRadioTransceiverAvailable()
{
    if (!manager)
        return false;
    char reply[256] = {0};
    int rc = manager->get_par(reply, "bexwpan available");
    if (rc != 0) {
        report(QStringLiteral("Error reading bexwap available. Error number = %1").arg(rc));
        return false;
    }
    if (qstrcmp(reply, "yes") != 0)
        return false;
    int count = 0;
    rc = manager->get_par_i(&count, "bexwpan number_of_transceivers");
    if (rc != 0) {
        report(QStringLiteral("Error reading number of transceivers. Error number = %1").arg(rc));
        return false;
    }
    // Transceivers are numbered in two digits, so at most 99 are checked. A count of 0 or below
    // skips the loop and yields false.
    count = qMin(count, 99);
    for (int t = 1; t <= count; ++t) {
        char transceiver[256] = {0};
        rc = manager->get_par(transceiver, "bexwpan transceiver d%2.2d", t);
        if (rc != 0) {
            report(QStringLiteral("Error reading vendor, model, serial of transceiver. Error number = %1").arg(rc));
            return false;
        }
        rc = manager->get_par(reply, "bexwpan transceiver_present %s", transceiver);
        if (rc != 0) {
            report(QStringLiteral("Error reading whether transceiver is present. Error number = %1").arg(rc));
            return false;
        }
        if (qstrcmp(reply, "yes") == 0)
            return true;
    }
    return false;
}

namespace {
// Shared read for the four getters. A missing manager or a failed read both give -1.
int readInt(IOManager *manager, const char *format, int n)
{
    int value = 0;
    if (!manager || manager->get_par_i(&value, format, n) != 0)
        return -1;
    return value;
}
} // namespace

int NavrodSettingsDlg::get_sync_group(int n)
{
    const int v = readInt(manager, "navrod target_sync_groups b%2.2d", n);
    if (v == -1)
        report(QStringLiteral("Error: Unable to get sync groups from Navrod %1").arg(n));
    return v;
}

int NavrodSettingsDlg::get_max_sync_group(int n)
{
    const int v = readInt(manager, "navrod target_max_sync_groups b%2.2d", n);
    if (v == -1)
        report(QStringLiteral("Error: Unable to get maximum sync groups from Navrod %1").arg(n));
    return v;
}

int NavrodSettingsDlg::get_flash_intensity(int n)
{
    const int v = readInt(manager, "navrod target_flash_intensity b%2.2d", n);
    if (v == -1)
        report(QStringLiteral("Error: Unable to get flash intensity from Navrod %1").arg(n));
    return v;
}

int NavrodSettingsDlg::get_max_flash_intensity(int n)
{
    const int v = readInt(manager, "navrod target_max_flash_intensity b%2.2d", n);
    if (v == -1)
        report(QStringLiteral("Error: Unable to get maximum flash intensity from Navrod %1").arg(n));
    return v;
}

// Refreshes one slot's target parameters from its device and mirrors them into the sync-group spin
// box. A slot that lacks target parameters or fails a read is reset to hasTargetParameter false,
// with all four values set to -1.
void NavrodSettingsDlg::updateTargetParameterDevice(Device *slot)
{
    if (!protocolAtLeast(1, 3) || !slot)
        return;
    const int n = slot->id + 1;
    auto without = [slot] {
        slot->hasTargetParameter = false;
        slot->maxSyncGroups = slot->syncGroups = slot->maxFlashIntensity = slot->flashIntensity = -1;
    };
    char reply[256] = {0};
    if (!manager || manager->get_par(reply, "navrod has_target_parameter b%2.2d", n) != 0) {
        report(QStringLiteral("Error: Unable to get info whether Navrod has target parameter from navrod F%1").arg(n));
        without();
        return;
    }
    if (qstrcmp(reply, "yes") != 0) {
        without();
        return;
    }
    const int maxS = get_max_sync_group(n);
    const int s = get_sync_group(n);
    const int maxF = get_max_flash_intensity(n);
    const int f = get_flash_intensity(n);
    // A device whose values cannot be read is treated as one without them:
    // a -1 must never become the sync-group maximum or be sent back.
    if (maxS < 1 || s < 0 || maxF < 0 || f < 0) {
        without();
        return;
    }
    {
        // The signal blocker keeps setMaximum and setValue from running the valueChanged handler,
        // which would refresh the tables and buttons for every slot.
        const QSignalBlocker blocker(ui->spinBox_syncGroups);
        // The spin box maximum only ever shrinks, so across several devices it ends at the
        // smallest maximum: maxima 5 then 3 leave it at 3.
        if (maxS < ui->spinBox_syncGroups->maximum())
            ui->spinBox_syncGroups->setMaximum(qMax(1, maxS));
        ui->spinBox_syncGroups->setValue(s);
    }
    slot->hasTargetParameter = true;
    slot->maxSyncGroups = maxS;
    // A read value above the maximum is cut down, so maximum 3 with a read of 5 stores 3.
    slot->syncGroups = qMin(maxS, s);
    slot->maxFlashIntensity = maxF;
    slot->flashIntensity = qMin(maxF, f);
    // The slider is placed only while it sits at 0, so a position already chosen is kept. The
    // position is computed for the slot count recorded at opening.
    if (ui->horizontalSlider_flashintensity->value() == 0) {
        int position = 0;
        sliderDefinesFlash = calculator->calculate_current_slider_position(numNavrodsAtShow, position);
        const QSignalBlocker blocker(ui->horizontalSlider_flashintensity);
        ui->horizontalSlider_flashintensity->setValue(position);
    }
}

// Walks only the active slots, meaning the lesser of the spin box count and the list size.
void NavrodSettingsDlg::updateTargetParameters()
{
    const int count = ui->spinBox_numNavrods->value();
    for (int i = 0; i < count && i < assignedDevices.size(); ++i)
        updateTargetParameterDevice(assignedDevices[i]);
}

// Because a failed read sets current to 0, a value of 0 is then not written, while any other value
// is.
void NavrodSettingsDlg::set_sync_group(int n, int value)
{
    int current = 0;
    if (!manager || manager->get_par_i(&current, "navrod target_sync_groups b%2.2d", n) != 0) {
        report(QStringLiteral("Error: Unable to get sync group from Navrod %1").arg(n));
        current = 0;
    }
    if (current != value && (!manager || manager->set_par("navrod target_sync_groups b%2.2d %d", n, value) != 0))
        report(QStringLiteral("Error: Unable to set sync groups of Navrod %1").arg(n));
}

void NavrodSettingsDlg::set_flash_intensity(int n, int value)
{
    int current = 0;
    if (!manager || manager->get_par_i(&current, "navrod target_flash_intensity b%2.2d", n) != 0) {
        report(QStringLiteral("Error: Unable to get flash intensity from Navrod %1").arg(n));
        current = 0;
    }
    if (current != value && (!manager || manager->set_par("navrod target_flash_intensity b%2.2d %d", n, value) != 0))
        report(QStringLiteral("Error: Unable to set flash intensity of Navrod %1").arg(n));
}

void NavrodSettingsDlg::setTargetParameter(Device *slot, int syncGroups, int flashIntensity)
{
    if (!slot || !slot->hasTargetParameter)
        return;
    const int n = slot->id + 1;
    // Values above the cached maximum are dropped without a report, and values equal to the cached
    // ones are not resent.
    if (syncGroups <= slot->maxSyncGroups && syncGroups != slot->syncGroups)
        set_sync_group(n, syncGroups);
    if (flashIntensity <= slot->maxFlashIntensity && flashIntensity != slot->flashIntensity)
        set_flash_intensity(n, flashIntensity);
}

int NavrodSettingsDlg::getSyncGroups(int n)
{
    int max = 0;
    if (!manager || manager->get_par_i(&max, "navrod target_max_sync_groups b%2.2d", n) != 0) {
        report(QStringLiteral("Error: Unable to get maximum sync groups from Navrod %1").arg(n));
        // Without a readable maximum, 5 is assumed: a spin box limited to 8 then drops to 5.
        max = 5;
    }
    if (max < ui->spinBox_syncGroups->maximum()) {
        const QSignalBlocker blocker(ui->spinBox_syncGroups);
        ui->spinBox_syncGroups->setMaximum(qMax(1, max));
    }
    // After the first read the spin box holds the user's value, so the device is not asked again.
    if (syncGroupsReadOnce)
        return ui->spinBox_syncGroups->value();
    int value = 1;
    if (!manager || manager->get_par_i(&value, "navrod target_sync_groups b%2.2d", n) != 0) {
        report(QStringLiteral("Error: Unable to get sync group from Navrod %1").arg(n));
        value = 1;
    }
    const QSignalBlocker blocker(ui->spinBox_syncGroups);
    // setValue clamps to the spin box range, so the value returned may differ from the device's
    // value.
    ui->spinBox_syncGroups->setValue(value);
    syncGroupsReadOnce = true;
    return ui->spinBox_syncGroups->value();
}

// Enables the five sync-group and flash widgets only if at least one active slot has target
// parameters and the configuration is not locked.
void NavrodSettingsDlg::enableExtendedControls()
{
    bool any = false;
    const int count = ui->spinBox_numNavrods->value();
    for (int i = 0; i < count && i < assignedDevices.size(); ++i)
        any = any || assignedDevices.at(i)->hasTargetParameter;
    const bool on = any && !configLocked;
    for (QWidget *w : std::initializer_list<QWidget *>{ui->label_syncGroups, ui->spinBox_syncGroups,
                                                         ui->label_flashIntensity, ui->horizontalSlider_flashintensity,
                                                         ui->label_flashIntensity_max})
        w->setEnabled(on);
}

void NavrodSettingsDlg::update_horizontalSlider_flashintensity()
{
    int position = 0;
    // When no position matches, the calculator yields 0 and false, so the slider shows 0 and stops
    // standing for the devices.
    sliderDefinesFlash = calculator->calculate_current_slider_position(ui->spinBox_numNavrods->value(), position);
    // Blocked so that the valueChanged handler does not set sliderDefinesFlash back to true.
    const QSignalBlocker blocker(ui->horizontalSlider_flashintensity);
    ui->horizontalSlider_flashintensity->setValue(position);
}

void NavrodSettingsDlg::on_horizontalSlider_flashintensity_sliderPressed()
{
    // Pressing the slider makes it stand for all devices even before it moves.
    sliderDefinesFlash = true;
}

void NavrodSettingsDlg::on_horizontalSlider_flashintensity_valueChanged(int)
{
    // Changes made while the dialog is still being set up are ignored.
    if (!initialised)
        return;
    // Keyboard and wheel move the slider without pressing it: it then
    // stands for every device all the same.
    sliderDefinesFlash = true;
    updateTableAssignedNavrods();
    activateSelectButton();
    activateDeselectButton();
}

void NavrodSettingsDlg::on_spinBox_syncGroups_valueChanged(int)
{
    if (!initialised)
        return;
    updateTableAssignedNavrods();
    activateSelectButton();
    activateDeselectButton();
}

// Poll handler that does nothing unless the backend reports changed radio devices.
void NavrodSettingsDlg::onTimer()
{
    char reply[256] = {0};
    if (!manager || manager->get_par(reply, "navrod changed_bexwpan_devices") != 0) {
        report(QStringLiteral("Error: Unable to get changed BEX wpan devices"));
        return;
    }
    if (qstrcmp(reply, "yes") != 0)
        return;
    updateTableAvailableNavrods();
    // The calculator must reread the current flash values before the next line works out the
    // slider position from them.
    calculator->update_current_values(ui->spinBox_numNavrods->value());
    update_horizontalSlider_flashintensity();
    // Runs after the slider is placed. If the slider is still at 0, each slot update retries the
    // position using the slot count recorded at opening.
    updateTargetParameters();
    // Tables, selections, buttons and controls are refreshed last, so they show the new device and
    // parameter state.
    updateTableAssignedNavrods();
    setSelection_tablewidget_assignedNavrods();
    setSelection_tablewidget_availableNavrods();
    activateSelectButton();
    activateDeselectButton();
    enableExtendedControls();
}
