/*
 * Assigns tactile devices on the BEX radio to finger-tracking hands and switches tactile feedback
 * on and off. updateModule reads radio and tactile availability and, while not locked, backs up
 * the enable state and each body's device. The parent's cancel writes that backup back when
 * something was modified. While shown and usable, the page fills the hands table and the device
 * table and polls every five seconds for changed devices. The fields available, radioAvailable,
 * tactileAvailable and locked gate every table, button and query. Select, Deselect and Test follow
 * the current rows of both tables.
 */
#include "TactileSettings.h"

#include <QHeaderView>
#include <QMessageBox>

#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "SettingsLink.h"
#include "SettingsTable.h"
#include "TactileTest.h"

namespace {

// Hands and devices are numbered with two digits on the Controller.
const int kMaxRows = 99;

// Both notices pass through tr() where they are shown.
const char *const kNotAvailableFt = "<b><font color=red>Fingertracking is not available!</font></b>";
const char *const kNotAvailableRadio = "<b><font color=red>BEX radio is not available!</font></b>";

QTableWidgetItem *item(const QString &text, bool right = false)
{
    // Right alignment is used for serial cells.
    auto *i = new QTableWidgetItem(text);
    if (right)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QString bodyWord(int body)
{
    // Two digits with leading zeros: body 7 gives "b07".
    return QStringLiteral("b%1").arg(body, 2, 10, QLatin1Char('0'));
}

} // namespace

TactileSettings::TactileSettings(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), parentDialog(parent), link(link), versions(versions)
{
    // The poll timer is only configured here; showEvent starts it and hideEvent stops it.
    ui.setupUi(this);
    setupTables();
    pollTimer.setInterval(5000);
    connect(&pollTimer, &QTimer::timeout, this, &TactileSettings::onTimer);
}

void TactileSettings::setupTables()
{
    settingstable::setup(ui.tableWidget_hands, {tr("Hand ID"), tr("Model"), tr("Serial")});
    // The hidden columns hold a sort key and the vendor, model and serial words exactly as the
    // Controller sent them. The visible model and serial are display text only.
    settingstable::setup(ui.tableWidget_tactileDevices,
               {QStringLiteral("SortColumn"), tr("Model"), tr("Serial"), QStringLiteral("sVendor"),
                QStringLiteral("sModel"), QStringLiteral("sSerial")});
    for (QTableWidget *t : {ui.tableWidget_hands, ui.tableWidget_tactileDevices})
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c : {ColSort, ColVendorWord, ColModelWord, ColSerialWord})
        ui.tableWidget_tactileDevices->setColumnHidden(c, true);
}

void TactileSettings::report(const QString &text)
{
    sendEventLine(link, text);
}

QString TactileSettings::shortSerial(const QString &serial)
{
    // The first five characters, padded on the left with zeros: "1234567" gives "12345", and "42"
    // gives "00042".
    return serial.left(5).rightJustified(5, QLatin1Char('0'));
}

// ---- availability, opening, backup ----

bool TactileSettings::isBexWpanAvailable()
{
    // A null reply means the query failed and counts as not available. Otherwise only the exact
    // text "yes" sets radioAvailable.
    const QString v = settingslink::get(link, "bexwpan available");
    if (v.isNull()) {
        report(QStringLiteral("Error ln439: Unable to get BEX radio availability"));
        radioAvailable = false;
    } else {
        radioAvailable = v == QLatin1String("yes");
    }
    return radioAvailable;
}

bool TactileSettings::isTactileAvailable()
{
    // Short-circuit: below protocol 1.2, or with no versions, the Controller is not asked at all.
    tactileAvailable = settingslink::protocolAtLeast(versions, 1, 2)
                       && settingslink::isYes(link, "fingertracking tactile_available");
    return tactileAvailable;
}

void TactileSettings::updateModule()
{
    if (!available)
        return;
    // Reset first, so tactileAvailable stays false when the radio is missing and
    // isTactileAvailable() is skipped.
    tactileAvailable = false;
    if (isBexWpanAvailable())
        isTactileAvailable();
    setStatecheckBox_tfActive(radioAvailable && tactileAvailable);
    if (!locked)
        backupSettings();
}

void TactileSettings::setStatecheckBox_tfActive(bool usable)
{
    // With reacting false, the stateChanged caused by setChecked does not send tactile_enabled
    // back to the Controller.
    reacting = false;
    ui.checkBox_tfActive->setChecked(usable
                                     && settingslink::isYes(link, "fingertracking tactile_enabled"));
    enableTatileWidgets();
    reacting = true;
}

void TactileSettings::backupSettings()
{
    // The check state is stored even when the hand count cannot be read, in which case
    // backupEntries stays empty.
    backupCheckState = ui.checkBox_tfActive->checkState();
    backupEntries.clear();
    int n = 0;
    if (!link || link->get_par_i(&n, "fingertracking number_of_hands") != 0)
        return;
    n = qBound(0, n, kMaxRows);
    int m = n;
    // If the maximum cannot be read, only the current n bodies are backed up. Either way
    // number_of_hands is set back to n after reading, and a failed read is stored as "none".
    if (link->get_par_i(&m, "fingertracking max_number_of_hands") == 0) {
        m = qBound(0, m, kMaxRows);
        // Every possible hand body answers only while it exists.
        link->set_par("fingertracking number_of_hands %d", m);
    } else {
        m = n;
    }
    for (int b = 1; b <= m; ++b) {
        const QString v = settingslink::get(link, "fingertracking tactile_device_of_body b%2.2d", b);
        backupEntries << (v.isNull() ? QStringLiteral("none") : v);
    }
    link->set_par("fingertracking number_of_hands %d", n);
}

// Runs only after a change on a usable, unlocked page. The hand count is raised to the backup size
// while writing, and every body is set to none before any device goes back. A restored device
// therefore never meets one still assigned to another body. The operator's count n is restored at
// the end.
void TactileSettings::onParentCancelClicked()
{
    if (!modified || !available || !tactileAvailable || locked || !link)
        return;
    link->set_par("fingertracking tactile_enabled %s", backupCheckState == Qt::Checked ? "yes" : "no");
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0)
        return;
    const int k = backupEntries.size();
    if (n != k && link->set_par("fingertracking number_of_hands %d", k) != 0)
        report(QStringLiteral("Error ln348: Unable to set number of hands"));
    for (int b = 1; b <= k; ++b)
        if (link->set_par("fingertracking tactile_device_of_body b%2.2d none", b) != 0)
            report(QStringLiteral("Error ln353: Unable to reset tactile device assignment"));
    for (int b = 1; b <= k; ++b) {
        const QString entry = backupEntries.at(b - 1);
        if (entry == QLatin1String("none"))
            continue;
        // The entry came from the Controller: it goes back only as plain words.
        const QStringList words = entry.split(QLatin1Char(' '));
        bool plain = true;
        for (const QString &w : words)
            plain = plain && isCommandWord(w);
        if (!plain) {
            report(QStringLiteral("Error: Tactile device of hand H%1 not restored, unusable identifier").arg(b));
            continue;
        }
        if (link->set_par("fingertracking tactile_device_of_body b%2.2d %s", b, controllerBytes(entry).constData()) != 0)
            report(QStringLiteral("Error ln359: Unable to reset tactile device assignment"));
    }
    if (n != k && link->set_par("fingertracking number_of_hands %d", n) != 0)
        report(QStringLiteral("Error ln364: Unable to set number of hands"));
}

// ---- showing, polling ----

void TactileSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // All three flags must hold; otherwise the tables stay disabled and label_error names the
    // first missing part.
    if (available && radioAvailable && tactileAvailable) {
        enableDialog(true);
        updateTableHands();
        updateTableTactileDevices();
        enableTatileWidgets();
        // The page is refreshed only on a poll that reports changes; see onTimer().
        pollTimer.start(5000);
        updateButtons();
    } else {
        fitColumns();
        enableTatileWidgets();
        enableDialog(false);
        if (!available)
            ui.label_error->setText(tr(kNotAvailableFt));
        else if (!radioAvailable)
            ui.label_error->setText(tr(kNotAvailableRadio));
    }
}

void TactileSettings::hideEvent(QHideEvent *event)
{
    // Stopping here means a hidden page sends no polling queries.
    pollTimer.stop();
    QWidget::hideEvent(event);
}

void TactileSettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void TactileSettings::fitColumns()
{
    QTableWidget *h = ui.tableWidget_hands;
    // Each column before the last gets an equal share minus 2 pixels: a 300-pixel table with three
    // columns gives 98.
    settingstable::fitColumns(h, {h->width() / qMax(1, h->columnCount()) - 2});
    ui.tableWidget_tactileDevices->setColumnWidth(ColModel, ui.tableWidget_tactileDevices->width() / 2 - 2);
}

void TactileSettings::onTimer()
{
    // A failed query is reported and the tables keep their rows. Only the exact reply "yes"
    // refreshes both tables and the Select and Deselect buttons.
    const QString v = settingslink::get(link, "fingertracking changed_tactile_devices");
    if (v.isNull()) {
        report(QStringLiteral("Error ln580: Unable to get info tactile device changed"));
        return;
    }
    if (v == QLatin1String("yes")) {
        updateTableHands();
        updateTableTactileDevices();
        activateSelectButton();
        activateDeselectButton();
    }
}

// ---- the tables ----

QStringList TactileSettings::bodyDevice(int body, bool *queryOk)
{
    // queryOk lets a caller tell a failed query from a body without a device, since both return an
    // empty list. A reply such as "bexwpan V M 123456" returns V, M and 123456.
    const QString v = settingslink::get(link, "fingertracking tactile_device_of_body b%2.2d", body);
    if (queryOk)
        *queryOk = !v.isNull();
    const QStringList words = v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only a whole device names one: "bexwpan <vendor> <model> <serial>".
    if (words.size() < 4 || words.at(0) != QLatin1String("bexwpan"))
        return {};
    return words.mid(1, 3);
}

QString TactileSettings::modelText(IOManager *link, const QString &vendor, const QString &model)
{
    // Words that fail isCommandWord are not put into a query, and the raw model is shown instead.
    // A failed description query also falls back to the model. Otherwise quotes are stripped from
    // the description.
    if (!isCommandWord(vendor) || !isCommandWord(model))
        return model;
    const QString desc = settingslink::get(link, "bexwpan device_model_desc %s %s", controllerBytes(vendor).constData(),
                                           controllerBytes(model).constData());
    return desc.isNull() ? model : settingslink::withoutQuotes(desc);
}

QString TactileSettings::getTactileModelOfBody(const QString &body)
{
    // The digits after the first character give the body number, so "b03" gives 3. The text "none"
    // is what currentHandHasDevice and activateSelectButton test for.
    const int b = body.mid(1).toInt();
    const QStringList d = bodyDevice(b);
    return d.isEmpty() ? QStringLiteral("none") : modelText(link, d.at(0), d.at(1));
}

QString TactileSettings::getTactileSerialOfBody(const QString &body)
{
    // Empty when the body has no whole device, which keeps Test and Deselect disabled for that
    // row.
    const QStringList d = bodyDevice(body.mid(1).toInt());
    return d.isEmpty() ? QString() : shortSerial(d.at(2));
}

void TactileSettings::updateTableHands()
{
    if (!available || !link)
        return;
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0)
        return;
    n = qBound(0, n, kMaxRows);
    QTableWidget *t = ui.tableWidget_hands;
    t->clearContents();
    t->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        t->setItem(r, 0, item(QStringLiteral("H%1").arg(r + 1)));
        if (tactileAvailable) {
            const QString body = bodyWord(r + 1);
            t->setItem(r, 1, item(getTactileModelOfBody(body)));
            t->setItem(r, 2, item(getTactileSerialOfBody(body), true));
        }
    }
    // The remembered row is reselected only while it still exists.
    if (selectedHand < n)
        t->setCurrentCell(selectedHand, 0);
    fitColumns();
}

void TactileSettings::updateTableTactileDevices()
{
    if (!link)
        return;
    int d = 0;
    if (link->get_par_i(&d, "fingertracking number_of_tactile_devices") != 0)
        return;
    d = qBound(0, d, kMaxRows);
    QTableWidget *t = ui.tableWidget_tactileDevices;
    t->clearContents();
    t->setRowCount(d);
    for (int i = 1; i <= d; ++i) {
        // Word 0 of the reply is not used. Words 1 to 3 are vendor, model and serial, kept raw in
        // the hidden columns for later commands.
        const QString v = settingslink::get(link, "fingertracking tactile_device d%2.2d", i);
        const QStringList w = v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A device that cannot be read keeps an empty row, which offers nothing to assign.
        if (v.isNull() || w.size() < 4)
            continue;
        const QString model = modelText(link, w.at(1), w.at(2));
        const QString serial = shortSerial(w.at(3));
        t->setItem(i - 1, ColSort, item(model + serial));
        t->setItem(i - 1, ColModel, item(model));
        t->setItem(i - 1, ColSerial, item(serial, true));
        t->setItem(i - 1, ColVendorWord, item(w.at(1)));
        t->setItem(i - 1, ColModelWord, item(w.at(2)));
        t->setItem(i - 1, ColSerialWord, item(w.at(3)));
    }
    // Rows are sorted by model text plus short serial, so the order does not follow the
    // Controller's device numbers.
    t->sortItems(ColSort, Qt::AscendingOrder);
    if (selectedDevice < d)
        t->setCurrentCell(selectedDevice, 0);
    fitColumns();
}

QString TactileSettings::deviceCell(int row, int column) const
{
    return settingstable::cellText(ui.tableWidget_tactileDevices, row, column);
}

bool TactileSettings::deviceRowUsable(int row) const
{
    // An out-of-range row, or a row left empty because its device could not be read, has no serial
    // word and is not usable.
    return row >= 0 && row < ui.tableWidget_tactileDevices->rowCount() && !deviceCell(row, ColSerialWord).isEmpty();
}

bool TactileSettings::isSelectedDeviceAssignedDevice(int handRow, int deviceRow)
{
    // The comparison uses the raw Controller words from the hidden columns, not the display text.
    if (!deviceRowUsable(deviceRow))
        return false;
    const QStringList d = bodyDevice(handRow + 1);
    return !d.isEmpty() && d.at(0) == deviceCell(deviceRow, ColVendorWord)
           && d.at(1) == deviceCell(deviceRow, ColModelWord) && d.at(2) == deviceCell(deviceRow, ColSerialWord);
}

// ---- enabling and button rules ----

void TactileSettings::enableTatileWidgets()
{
    // The tables are enabled only while the page is unlocked and tactile feedback is switched on.
    const bool on = !locked && ui.checkBox_tfActive->isChecked();
    ui.tableWidget_hands->setEnabled(on);
    ui.tableWidget_tactileDevices->setEnabled(on);
}

void TactileSettings::enableDialog(bool on)
{
    // Locked means no selection and every control disabled, whatever `on` is. The notice names the
    // first missing part, and Select and Deselect start disabled until updateButtons() re-enables
    // them.
    const auto mode = locked ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection;
    ui.tableWidget_hands->setSelectionMode(mode);
    ui.tableWidget_tactileDevices->setSelectionMode(mode);
    if (locked) {
        for (QWidget *w : std::initializer_list<QWidget *>{ui.checkBox_tfActive, ui.tableWidget_hands,
                                                           ui.pushButton_test, ui.pushButton_select,
                                                           ui.pushButton_deselect, ui.tableWidget_tactileDevices})
            w->setEnabled(false);
    }
    QString notice;
    if (!on) {
        if (!available)
            notice = tr("<b><font color=red>Tactile Fingertracking is not available!</font></b>");
        else if (!radioAvailable)
            notice = tr(kNotAvailableRadio);
        else if (!tactileAvailable)
            notice = tr("<b><font color=red>Tactile feedback is not available!</font></b>");
        if (!notice.isEmpty())
            ui.pushButton_test->setEnabled(false);
    }
    ui.label_error->setText(notice);
    ui.label_error->setVisible(!notice.isEmpty());
    if (!locked) {
        ui.tableWidget_hands->setEnabled(on);
        ui.tableWidget_tactileDevices->setEnabled(on);
        ui.checkBox_tfActive->setEnabled(on);
    }
    ui.label_selectedHands->setEnabled(on);
    ui.label_availableTactileDevices->setEnabled(on);
    ui.pushButton_select->setEnabled(false);
    ui.pushButton_deselect->setEnabled(false);
}

// Test and Deselect need a hand row whose device is known by model and serial.
bool TactileSettings::currentHandHasDevice() const
{
    // The row must show a model other than "none" and a non-empty serial.
    const int row = ui.tableWidget_hands->currentRow();
    return !locked && ui.checkBox_tfActive->isChecked() && row >= 0
           && settingstable::cellText(ui.tableWidget_hands, row, 1) != QLatin1String("none")
           && !settingstable::cellText(ui.tableWidget_hands, row, 2).isEmpty();
}

void TactileSettings::activateTestButton()
{
    ui.pushButton_test->setEnabled(currentHandHasDevice());
}

void TactileSettings::activateDeselectButton()
{
    ui.pushButton_deselect->setEnabled(currentHandHasDevice());
}

void TactileSettings::activateSelectButton()
{
    const int row = ui.tableWidget_hands->currentRow();
    const int device = ui.tableWidget_tactileDevices->currentRow();
    // Enabled when the hand shows "none", or when it has a readable device that differs from the
    // selected one. A hand that already has exactly this device, or one with an empty serial, gets
    // no Select.
    bool on = !locked && ui.checkBox_tfActive->isChecked() && row >= 0 && deviceRowUsable(device);
    if (on) {
        const QString model = settingstable::cellText(ui.tableWidget_hands, row, 1);
        const QString serial = settingstable::cellText(ui.tableWidget_hands, row, 2);
        on = model == QLatin1String("none") || (!serial.isEmpty() && !isSelectedDeviceAssignedDevice(row, device));
    }
    ui.pushButton_select->setEnabled(on);
}

void TactileSettings::updateButtons()
{
    activateSelectButton();
    activateDeselectButton();
    activateTestButton();
}

// ---- operator actions ----

void TactileSettings::on_checkBox_tfActive_stateChanged(int state)
{
    // A failed send flips the box back while reacting is false, so the revert is not sent.
    // modified is set either way.
    if (!reacting)
        return;
    if (!link || link->set_par("fingertracking tactile_enabled %s", state == Qt::Checked ? "yes" : "no") != 0) {
        // Back to what the Controller still has, without sending that.
        reacting = false;
        ui.checkBox_tfActive->setChecked(state != Qt::Checked);
        reacting = true;
    }
    enableTatileWidgets();
    modified = true;
    updateButtons();
}

void TactileSettings::on_tableWidget_hands_cellClicked(int row, int)
{
    // The row is remembered so that updateTableHands() can reselect it after a refresh.
    selectedHand = row;
    updateButtons();
}

void TactileSettings::on_tableWidget_tactileDevices_cellClicked(int row, int)
{
    selectedDevice = row;
    activateSelectButton();
}

void TactileSettings::disconnectBodyIfAlreadyAssigned(int handRow)
{
    // Body numbers are one above the table row, so row 0 is b01.
    if (link->set_par("fingertracking tactile_device_of_body b%2.2d none", handRow + 1) != 0)
        report(QStringLiteral("Error ln519: Unable to disconnect hand and tactile device"));
}

void TactileSettings::disconnectDeviceIfAlreadyAssigned(const QString &vendor, const QString &model,
                                                        const QString &serial)
{
    // Frees this exact device from whichever body holds it, so a device serves one hand at a time.
    // The first body that cannot be read ends the scan.
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0)
        return;
    n = qBound(0, n, kMaxRows);
    for (int b = 1; b <= n; ++b) {
        bool ok = false;
        const QStringList d = bodyDevice(b, &ok);
        if (!ok) {
            report(QStringLiteral("Error ln530: Unable to disconnect hand and tactile device"));
            return;
        }
        if (d.size() == 3 && d.at(0) == vendor && d.at(1) == model && d.at(2) == serial
            && link->set_par("fingertracking tactile_device_of_body b%2.2d none", b) != 0)
            report(QStringLiteral("Error ln542: Unable to disconnect hand and tactile device"));
    }
}

void TactileSettings::on_pushButton_select_clicked()
{
    const int row = ui.tableWidget_hands->currentRow();
    const int device = ui.tableWidget_tactileDevices->currentRow();
    if (!link || row < 0 || !deviceRowUsable(device))
        return;
    // The words come from the hidden columns and must pass isCommandWord before they are sent.
    const QString vendor = deviceCell(device, ColVendorWord);
    const QString model = deviceCell(device, ColModelWord);
    const QString serial = deviceCell(device, ColSerialWord);
    if (!isCommandWord(vendor) || !isCommandWord(model) || !isCommandWord(serial)) {
        report(QStringLiteral("Error: Tactile device not assigned, unusable identifier"));
        return;
    }
    modified = true;
    // First the hand's old device is released, then the new device is taken from any other hand,
    // and only then is it assigned.
    disconnectBodyIfAlreadyAssigned(row);
    disconnectDeviceIfAlreadyAssigned(vendor, model, serial);
    if (link->set_par("fingertracking tactile_device_of_body b%2.2d bexwpan %s %s %s", row + 1,
                      controllerBytes(vendor).constData(), controllerBytes(model).constData(), controllerBytes(serial).constData())
        != 0) {
        report(QStringLiteral("Error ln235: Unable to set tactile device"));
        return;
    }
    updateTableHands();
    updateButtons();
}

void TactileSettings::on_pushButton_deselect_clicked()
{
    const int row = ui.tableWidget_hands->currentRow();
    if (row < 0) {
        QMessageBox::information(this, tr("Orvena2"), tr("Please select hand to disconnect tactile device"));
        return;
    }
    modified = true;
    // Row r clears body b<r+1>. The table is refreshed even when the set fails, so it shows what
    // the Controller holds.
    if (link->set_par("fingertracking tactile_device_of_body b%2.2d none", row + 1) != 0)
        report(QStringLiteral("Error ln255: Unable to disconnect hand and tactile device"));
    updateTableHands();
    updateButtons();
}

void TactileSettings::on_pushButton_test_clicked()
{
    TactileTest test(link, this, versions);
    // The hand id is the table row plus one, matching the body numbering used elsewhere.
    test.setHandId(ui.tableWidget_hands->currentRow() + 1);
    // Out of sight while the test runs, yet still running modally: QDialog's
    // own hide would end the settings dialog's exec.
    if (parentDialog)
        parentDialog->QWidget::setVisible(false);
    test.update_and_exec();
    if (parentDialog)
        parentDialog->QWidget::setVisible(true);
}

void TactileSettings::onParentNumHandsValueChanged(int n)
{
    if (!tactileAvailable || !radioAvailable)
        return;
    // The remembered hand is pulled back into range: selectedHand 4 with n 3 becomes 2, and n 0
    // gives 0.
    if (selectedHand >= n)
        selectedHand = qMax(0, n - 1);
    else if (n == 0)
        selectedHand = 0;
    updateTableHands();
    updateButtons();
}
