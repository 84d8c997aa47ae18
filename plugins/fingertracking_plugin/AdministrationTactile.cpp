// The administration dialog's tactile pages: switching tactile feedback,
// the radio's tactile devices and which hand has which, the feedback gain
// slider, and the finger test.
#include "FingertrackingAdministrationDlg.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>

#include <cmath>

#include "ControllerText.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "SettingsLink.h"
#include "TactileSettings.h"
#include "TactileTest.h"

namespace {

// Devices are numbered with two digits on the Controller.
const int kMaxDevices = 99;

// Only the model text and shortened serial are shown. The raw vendor, model and serial words from
// the Controller stay in hidden columns for commands and comparisons, and DeviceColumns is the
// column count.
enum DeviceColumn { DevModel = 0, DevSerial, DevVendorWord, DevModelWord, DevSerialWord, DeviceColumns };

} // namespace

// ---- set-up ----

void FingertrackingAdministrationDlg::setupModelAvailableTactileDevices()
{
    // The model is parented to the dialog, and the header labels follow the DeviceColumn order.
    // The device table is read-only with whole-row single selection.
    modelAvailableTactileDevices = new QStandardItemModel(0, DeviceColumns, this);
    modelAvailableTactileDevices->setHorizontalHeaderLabels({"Model", "Serial", "sVendor", "sModel", "sSerial"});
    QTableView *t = ui.tableView_tactileDevices_tf;
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(23);
    t->verticalHeader()->hide();
    t->setModel(modelAvailableTactileDevices);
}

// Same set-up as the calibration page's hand table: whole-row single selection, fixed 23-pixel
// rows, no row header.
void FingertrackingAdministrationDlg::setup_tableView_selectedHands_tf()
{
    QTableView *t = ui.tableView_selectedHands_tf;
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->setDefaultSectionSize(23);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void FingertrackingAdministrationDlg::setup_tableView_selectedHands_tt()
{
    QTableView *t = ui.tableView_selectedHands_tt;
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->setDefaultSectionSize(23);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Both tactile pages show the hand, its name, device, gain and calibration state.
void FingertrackingAdministrationDlg::showTactileHandColumns(QTableView *t, QAbstractItemDelegate *slider)
{
    // Every column is unhidden first, so the visible set after this call never depends on an
    // earlier call; then the columns these pages do not show are hidden again.
    t->setItemDelegateForColumn(ColGain, slider);
    for (int c = 0; c < HandColumns; ++c)
        t->setColumnHidden(c, false);
    for (int c : {ColGeometry, ColSimulate, ColTargetLib, ColIsCal, ColFingers})
        t->hideColumn(c);
    QHeaderView *h = t->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(ColHandId, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    for (int c : {ColModel, ColSerial, ColGain, ColCal})
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void FingertrackingAdministrationDlg::fitTactileHandColumns(QTableView *t)
{
    // Without a model there are no columns to size.
    if (!t->model())
        return;
    QHeaderView *h = t->horizontalHeader();
    // Fixed widths only take where the sections are not sized by the header itself.
    if (h->sectionResizeMode(ColName) == QHeaderView::Stretch)
        return;
    // Content sizing happens first so the id, serial, gain and calibration columns have their
    // natural widths.
    t->resizeColumnsToContents();
    t->setColumnWidth(ColModel, 100);
    // The model column is fixed at 100 so the +98 leaves the name and model columns to share the
    // rest less 2 pixels. For width 600, id 40, serial 80, gain 100 and cal 60, this gives
    // (600+98-40-100-80-100-60)/2 = 159 each.
    const int w = (t->width() + 98 - t->columnWidth(ColHandId) - t->columnWidth(ColModel) - t->columnWidth(ColSerial)
                   - t->columnWidth(ColGain) - t->columnWidth(ColCal))
                  / 2;
    t->setColumnWidth(ColName, w);
    t->setColumnWidth(ColModel, w);
}

void FingertrackingAdministrationDlg::update_tableView_selectedHands_tf()
{
    // Both tactile pages share one slider delegate for the gain column, but each remembers its own
    // last row.
    showTactileHandColumns(ui.tableView_selectedHands_tf, &sliderDelegate);
    selectRow(ui.tableView_selectedHands_tf, lastHandRow[PageTactile]);
}

void FingertrackingAdministrationDlg::update_tableView_selectedHands_tt()
{
    showTactileHandColumns(ui.tableView_selectedHands_tt, &sliderDelegate);
    selectRow(ui.tableView_selectedHands_tt, lastHandRow[PageTactileTest]);
}

void FingertrackingAdministrationDlg::set_tableView_selectedHands_tf_columnwidth()
{
    fitTactileHandColumns(ui.tableView_selectedHands_tf);
}

void FingertrackingAdministrationDlg::set_tableView_selectedHands_tt_columnwidth()
{
    fitTactileHandColumns(ui.tableView_selectedHands_tt);
}

void FingertrackingAdministrationDlg::update_tableView_tactileDevices_tf()
{
    // The raw words are kept in the model but never shown; a remembered device row, if any, is
    // selected again.
    for (int c : {DevVendorWord, DevModelWord, DevSerialWord})
        ui.tableView_tactileDevices_tf->hideColumn(c);
    if (lastDeviceRow_tf >= 0)
        selectRow(ui.tableView_tactileDevices_tf, lastDeviceRow_tf);
}

void FingertrackingAdministrationDlg::set_tableView_tactileDevices_tf_columnwidth()
{
    // The model column takes half the table width.
    ui.tableView_tactileDevices_tf->setColumnWidth(DevModel, ui.tableView_tactileDevices_tf->width() / 2);
}

// ---- the device list ----

void FingertrackingAdministrationDlg::updateModelTactileDevices()
{
    // The current row is taken before the rows are removed, because removing them clears it.
    const int remembered = currentRow(ui.tableView_tactileDevices_tf);
    modelAvailableTactileDevices->removeRows(0, modelAvailableTactileDevices->rowCount());
    int n = 0;
    // An unreadable count becomes 0, and the count is clamped to 0..99 for the two-digit device
    // names.
    if (link->get_par_i(&n, "fingertracking number_of_tactile_devices") != 0)
        n = 0;
    n = qBound(0, n, kMaxDevices);
    for (int i = 1; i <= n; ++i) {
        const QString v = settingslink::get(link, "fingertracking tactile_device d%2.2d", i);
        // Unreadable entries are skipped, so a table row number need not match the Controller's
        // device number.
        if (v.isNull())
            continue;
        // Words 1, 2 and 3 of the value are the vendor, model and serial; word 0 is not used, and
        // missing words come out empty.
        const QStringList words = v.split(QLatin1Char(' '));
        const QString vendor = words.value(1), model = words.value(2), serial = words.value(3);
        QList<QStandardItem *> row;
        row << new QStandardItem(TactileSettings::modelText(link, vendor, model))
            << new QStandardItem(TactileSettings::shortSerial(serial)) << new QStandardItem(vendor)
            << new QStandardItem(model) << new QStandardItem(serial);
        row[DevSerial]->setTextAlignment(Qt::AlignCenter);
        modelAvailableTactileDevices->appendRow(row);
    }
    const int rows = modelAvailableTactileDevices->rowCount();
    QTableView *t = ui.tableView_tactileDevices_tf;
    // With no row chosen before, the list stays without a selection. Otherwise the same row is
    // kept while it still exists, and row 0 is used when the list got shorter.
    if (remembered < 0) {
        lastDeviceRow_tf = -1;
        t->clearSelection();
        t->setCurrentIndex(QModelIndex());
    } else {
        lastDeviceRow_tf = remembered < rows ? remembered : 0;
        selectRow(t, lastDeviceRow_tf);
    }
}

// ---- switching tactile feedback ----

bool FingertrackingAdministrationDlg::isTactileAvailable() const
{
    // Tactile feedback needs protocol 1.2 or later and a yes from the Controller.
    if (!settingslink::protocolAtLeast(versions, 1, 2))
        return false;
    return settingslink::isYes(link, "fingertracking tactile_available");
}

void FingertrackingAdministrationDlg::updateTactileSettings()
{
    // Nothing changes when finger tracking is unavailable. Otherwise the checkbox is ticked only
    // when tactile is available and the Controller reports it enabled.
    if (!isFingerTrackingAvailable())
        return;
    const bool available = isBexWpanAvailable() && isTactileAvailable();
    setStatecheckBox_tfActive(available);
}

void FingertrackingAdministrationDlg::setStatecheckBox_tfActive(bool available)
{
    // With the guard off, the stateChanged handler ignores this programmatic change and writes
    // nothing back to the Controller.
    checkBoxGuard_tf = false;
    ui.checkBox_tfActive->setChecked(available
                                     && settingslink::isYes(link, "fingertracking tactile_enabled"));
    enableTactileWidgets_tf();
    checkBoxGuard_tf = true;
}

void FingertrackingAdministrationDlg::on_checkBox_tfActive_stateChanged(int state)
{
    // Only changes made while the guard is on, which means operator changes, reach the Controller.
    if (!checkBoxGuard_tf)
        return;
    const bool on = state == Qt::Checked;
    // If the Controller rejects the change, the box is reverted with the guard off, so the revert
    // is not sent back either; the dependent widgets are refreshed in both cases.
    if (link->set_par("fingertracking tactile_enabled %s", on ? "yes" : "no") != 0) {
        checkBoxGuard_tf = false;
        ui.checkBox_tfActive->setChecked(!on);
        checkBoxGuard_tf = true;
    }
    enableTactileWidgets_tf();
    enableTactileTestWidgets_tt();
    activate_pushButton_select_tf();
    activate_pushButton_deselect_tf();
}

void FingertrackingAdministrationDlg::enableTactileWidgets_tf()
{
    if (configurationLocked)
        return;
    // While locked, both tables keep their current state; otherwise they follow the checkbox.
    const bool on = ui.checkBox_tfActive->isChecked();
    ui.tableView_selectedHands_tf->setEnabled(on);
    ui.tableView_tactileDevices_tf->setEnabled(on);
}

// ---- buttons ----

void FingertrackingAdministrationDlg::activate_pushButton_select_tf()
{
    // The select button needs an unlocked configuration, active feedback, a current hand and a
    // current device.
    bool on = !configurationLocked && ui.checkBox_tfActive->isChecked();
    const int h = currentRow(ui.tableView_selectedHands_tf);
    const int d = currentRow(ui.tableView_tactileDevices_tf);
    on = on && h >= 0 && d >= 0;
    if (on) {
        const QString deviceModel = modelAvailableTactileDevices->index(d, DevModel).data().toString();
        const QString deviceSerial = modelAvailableTactileDevices->index(d, DevSerialWord).data().toString();
        const QString handModel = modelSelectedHands->index(h, ColModel).data().toString();
        const QString handSerial = modelSelectedHands->index(h, ColSerial).data().toString();
        // The device may not be the hand's current one. Models are compared as display text and
        // serials after left-padding with zeros to six characters, so "1234" matches "001234";
        // longer serials are compared as they are.
        const bool same = handModel == deviceModel
                          && handSerial.rightJustified(6, QLatin1Char('0')) == deviceSerial.rightJustified(6, QLatin1Char('0'));
        on = !deviceModel.isEmpty() && !same;
    }
    ui.pushButton_select_tf->setEnabled(on);
}

void FingertrackingAdministrationDlg::activate_pushButton_deselect_tf()
{
    // Deselect is possible only when the hand's model column shows a device.
    if (configurationLocked)
        return;
    const int h = currentRow(ui.tableView_selectedHands_tf);
    ui.pushButton_deselect_tf->setEnabled(ui.checkBox_tfActive->isChecked() && h >= 0
                                          && !modelSelectedHands->index(h, ColModel).data().toString().isEmpty());
}

void FingertrackingAdministrationDlg::on_tableView_selectedHands_tf_clicked(const QModelIndex &index)
{
    if (index.isValid() && index.column() == ColCal)
        ui.tableView_selectedHands_tf->selectRow(index.row());
    // The last row is taken from the current index, so a click elsewhere in the row also counts.
    const int row = currentRow(ui.tableView_selectedHands_tf);
    if (row >= 0)
        lastHandRow[PageTactile] = row;
    activate_pushButton_select_tf();
    activate_pushButton_deselect_tf();
}

void FingertrackingAdministrationDlg::on_tableView_tactileDevices_tf_clicked(const QModelIndex &)
{
    activate_pushButton_select_tf();
    activate_pushButton_deselect_tf();
}

void FingertrackingAdministrationDlg::refreshAfterTactileChange(int settingsRow)
{
    // The hand model is rebuilt from the Controller, and then rows are selected again on both
    // tactile tables and the settings table, using the row captured before the change.
    updateModelSelectedHands();
    selectRow(ui.tableView_selectedHands_tf, lastHandRow[PageTactile]);
    selectRow(ui.tableView_selectedHands_tt, lastHandRow[PageTactileTest]);
    updateStatusCalibrated_ft();
    enableTactileFeedbackGain_tf();
    selectRow(ui.tableView_selectedHands_ft, settingsRow);
    activate_pushButton_select_tf();
    activate_pushButton_deselect_tf();
}

void FingertrackingAdministrationDlg::on_pushButton_select_tf_clicked()
{
    // The settings table's row is captured first so refreshAfterTactileChange can restore it.
    const int settingsRow = currentRow(ui.tableView_selectedHands_ft);
    const int h = currentRow(ui.tableView_selectedHands_tf);
    const int d = currentRow(ui.tableView_tactileDevices_tf);
    if (h < 0) {
        report(QStringLiteral("Error ln1776: No hand selected"));
        return;
    }
    if (d < 0) {
        report(QStringLiteral("Error ln1781: No tactile device selected"));
        return;
    }
    const QString vendor = modelAvailableTactileDevices->index(d, DevVendorWord).data().toString();
    const QString model = modelAvailableTactileDevices->index(d, DevModelWord).data().toString();
    const QString serial = modelAvailableTactileDevices->index(d, DevSerialWord).data().toString();
    // The words came from the Controller and go back into a command only as single words.
    if (!isCommandWord(vendor) || !isCommandWord(model) || !isCommandWord(serial)) {
        report(QStringLiteral("Error ln1796: Unable to set tactile device"));
        return;
    }
    lastHandRow[PageTactile] = h;
    // The hand's old device is released first, then the new device is taken from any other hand,
    // so afterwards each hand has at most one device and each device at most one hand. Hand
    // numbers are rows plus one.
    disconnectBodyIfAlreadyAssigned_tf(h);
    disconnectDeviceIfAlreadyAssigned_tf(vendor, model, serial);
    if (link->set_par("fingertracking tactile_device_of_body b%2.2d bexwpan %s %s %s", h + 1,
                      controllerBytes(vendor).constData(), controllerBytes(model).constData(), controllerBytes(serial).constData())
        != 0) {
        report(QStringLiteral("Error ln1796: Unable to set tactile device"));
        return;
    }
    refreshAfterTactileChange(settingsRow);
}

void FingertrackingAdministrationDlg::on_pushButton_deselect_tf_clicked()
{
    const int settingsRow = currentRow(ui.tableView_selectedHands_ft);
    const int h = currentRow(ui.tableView_selectedHands_tf);
    if (h < 0) {
        QMessageBox::information(this, QStringLiteral("Orvena2"), tr("Please select hand to disconnect tactile device"),
                                 QMessageBox::Ok);
        return;
    }
    lastHandRow[PageTactile] = h;
    // A failed release is reported, but the tables are still refreshed from the Controller.
    if (link->set_par("fingertracking tactile_device_of_body b%2.2d none", h + 1) != 0)
        report(QStringLiteral("Error ln1827: Unable to disconnect hand and tactile device"));
    refreshAfterTactileChange(settingsRow);
}

void FingertrackingAdministrationDlg::disconnectBodyIfAlreadyAssigned_tf(int row)
{
    // Unknown is treated as assigned: the hand is released either way before its new device.
    const QString v = settingslink::get(link, "fingertracking tactile_device_of_body b%.2d", row + 1);
    // Only an explicit none skips the release; an unreadable value is not none, so a release is
    // still attempted.
    if (v == QLatin1String("none"))
        return;
    if (link->set_par("fingertracking tactile_device_of_body b%.2d none", row + 1) != 0)
        report(QStringLiteral("Error ln2056: Unable to disconnect hand and tactile device"));
}

void FingertrackingAdministrationDlg::disconnectDeviceIfAlreadyAssigned_tf(const QString &vendor, const QString &model,
                                                                           const QString &serial)
{
    // An unreadable hand count means no hand is checked, and nothing is reported.
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0)
        return;
    n = qBound(0, n, kMaxDevices);
    for (int b = 1; b <= n; ++b) {
        const QString v = settingslink::get(link, "fingertracking tactile_device_of_body b%2.2d", b);
        // The scan stops at the first unreadable hand, so hands after it are not checked.
        if (v.isNull()) {
            report(QStringLiteral("Error ln2070: Unable to disconnect hand and tactile device"));
            return;
        }
        if (v == QLatin1String("none"))
            continue;
        const QStringList w = v.split(QLatin1Char(' '));
        // A hand is released only when all three words match; because of the short-circuit,
        // set_par runs only on a match.
        if (w.value(1) == vendor && w.value(2) == model && w.value(3) == serial
            && link->set_par("fingertracking tactile_device_of_body b%2.2d none", b) != 0)
            report(QStringLiteral("Error ln2082: Unable to disconnect hand and tactile device"));
    }
}

// ---- the feedback gain ----

void FingertrackingAdministrationDlg::enableTactileFeedbackGain_tf()
{
    // Holds a ModelUpdate on modelUpdates while the flags change.
    ModelUpdate guard(modelUpdates);
    for (int r = 0; r < modelSelectedHands->rowCount(); ++r) {
        QStandardItem *gain = modelSelectedHands->item(r, ColGain);
        if (!gain)
            continue;
        // The gain is editable only for a hand with both a geometry and a device serial; other
        // gain cells get no flags at all, not even enabled.
        const bool usable = !modelSelectedHands->index(r, ColGeometry).data().toString().isEmpty()
                            && !modelSelectedHands->index(r, ColSerial).data().toString().isEmpty();
        gain->setFlags(usable ? Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::NoItemFlags);
    }
}

void FingertrackingAdministrationDlg::set_tactile_feedback_gain_to_obx(int row)
{
    if (row < 0 || row >= modelSelectedHands->rowCount())
        return;
    // The gain belongs to the hand's geometry, so a hand without one cannot take a gain.
    const QString g = modelSelectedHands->index(row, ColGeometry).data().toString();
    if (g.isEmpty() || g == QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to set tactile feedback gain. No handgeometrie is assigned."));
        return;
    }
    QString id;
    // The row's geometry name in column 1 is looked up to find its id in column 0; if the name
    // appears more than once, the last match is used.
    for (int r = 0; r < modelAvailableGeometries->rowCount(); ++r)
        if (modelAvailableGeometries->index(r, 1).data().toString() == g)
            id = modelAvailableGeometries->index(r, 0).data().toString();
    if (id.isEmpty()) {
        report(QStringLiteral("Error ln4245: Unable to set tactile feedback gain. No assigned handgeometrie found."));
        return;
    }
    if (id == QLatin1String("none") || !isCommandWord(id)) {
        report(QStringLiteral("Error: Unable to set tactile feedback gain. No assigned handgeometrie found."));
        return;
    }
    const QByteArray idBytes = controllerBytes(id);
    double current = 0;
    // An unreadable current gain counts as 0, so a non-zero table value is always written.
    if (link->get_par_d(&current, "fingertracking tactile_feedback_gain %s", idBytes.constData()) != 0)
        current = 0;
    bool ok = false;
    // A non-numeric, infinite or NaN cell value becomes 0.
    double v = modelSelectedHands->index(row, ColGain).data().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        v = 0;
    // When the value equals the Controller's, nothing is sent: a table value of 0.5 and a current
    // 0.5 give no command.
    if (v == current)
        return;
    if (link->set_par("fingertracking tactile_feedback_gain %s %f", idBytes.constData(), v) != 0)
        report(QStringLiteral("Error ln4269: Unable to set tactile feedback gain"));
}

// ---- the tactile test page ----

void FingertrackingAdministrationDlg::enableTactileTestWidgets_tt()
{
    // While locked, the test widgets keep their state.
    if (configurationLocked)
        return;
    const bool on = ui.checkBox_tfActive->isChecked();
    ui.tableView_selectedHands_tt->setEnabled(on);
    bool device = false;
    const int r = currentRow(ui.tableView_selectedHands_tt);
    // The hand test and the three finger buttons need active feedback and a current hand that
    // shows both a device serial and a model.
    if (on && r >= 0)
        device = !modelSelectedHands->index(r, ColSerial).data().toString().isEmpty()
                 && !modelSelectedHands->index(r, ColModel).data().toString().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{ui.pushButton_handTest_tt, ui.pushButton_testFinger1_tt,
                                                       ui.pushButton_testFinger2_tt, ui.pushButton_testFinger3_tt})
        w->setEnabled(device);
}

void FingertrackingAdministrationDlg::on_tableView_selectedHands_tt_clicked(const QModelIndex &index)
{
    if (index.isValid() && index.column() == ColCal)
        ui.tableView_selectedHands_tt->selectRow(index.row());
    enableTactileTestWidgets_tt();
    // The row is remembered after the widgets are updated, and only when one is current.
    const int row = currentRow(ui.tableView_selectedHands_tt);
    if (row >= 0)
        lastHandRow[PageTactileTest] = row;
}

void FingertrackingAdministrationDlg::testFinger(int finger) const
{
    // Hand numbers are rows plus one, so a call without a current row sends hand 0.
    TactileTest::sendFingerTest(link, currentRow(ui.tableView_selectedHands_tt) + 1, finger);
}

void FingertrackingAdministrationDlg::on_pushButton_handTest_tt_clicked()
{
    // Without a current row the test only reports hand ID 0 and stops.
    if (currentRow(ui.tableView_selectedHands_tt) < 0) {
        report(QStringLiteral("fingertracking test tactile hand ID=%1, exit function").arg(0));
        return;
    }
    // Fingers 1, 2 and 3 are tested one after another on the current hand.
    for (int finger = 1; finger <= 3; ++finger)
        testFinger(finger);
}
