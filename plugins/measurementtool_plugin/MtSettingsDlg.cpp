/*
 * A Qt dialog that edits the Controller's measurement-tool setup through IOManager parameter
 * strings. It covers the number of tools and references, each tool's reference, radio device and
 * tip diameter, and a set of measurement parameters that applies to every tool. Changes to the two
 * counts are sent as soon as their spin boxes change, and cancel sends back the counts from
 * opening. Assignments, tip diameters and parameters stay in member lists and kept values until OK
 * writes them, mostly only where they differ from the Controller. onShowDlg fills everything with
 * `initialised` false so the change handlers ignore its own updates; onHideDlg stops the
 * one-second device refresh.
 */
#include "MtSettingsDlg.h"

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MtGates.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>

#include <cmath>
#include <cstring>

namespace {

const int kFullBox = 4;            // a number box counts as full at this number
const double kDefaultDuration = 1.0;
const double kDefaultTipTolerance = 1.5;
const double kDefaultStartAngle = 30.0;
const double kDefaultLeadTime = 0.2;
const int kDeviceColumnKey = 0, kDeviceColumnVendor = 1, kDeviceColumnModel = 2, kDeviceColumnDesc = 3,
          kDeviceColumnSerial = 4;

// The value as a control with `decimals` decimals shows it: an untouched
// control then compares equal with the Controller's value.
double shownAs(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

// Removes every double quote, wherever it stands: "abc" becomes abc.
QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// The dialog's tables: no row numbers, a fixed header, one whole row selected at a time.
void setupRowTable(QTableWidget *t)
{
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace

// The device timer is only set up here: onShowDlg starts it and onHideDlg stops it, so the device
// table is refreshed once a second only while the dialog is shown.
MtSettingsDlg::MtSettingsDlg(IOManager *manager_, QWidget *parent, BackendVersions *versions_)
    : QDialog(parent), manager(manager_), versions(versions_), parentWidget(parent)
{
    ui.setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    enableStartSimulationControls(false);
    setupTableMeaBodies();
    setupTableRefBodies();
    setupTablesDevices();
    // Both tab titles stay readable in the narrow right-hand column.
    ui.tabWidget->tabBar()->setElideMode(Qt::ElideNone);
    ui.tabWidget->setUsesScrollButtons(false);
    devicesTimer.setInterval(1000);
    connect(&devicesTimer, &QTimer::timeout, this, &MtSettingsDlg::updateTableDevices);
}

MtSettingsDlg::~MtSettingsDlg() = default;

bool MtSettingsDlg::atLeast(int major, int minor) const
{
    return mtProtocolAtLeast(versions, major, minor);
}

void MtSettingsDlg::report(const QString &text)
{
    sendEventLine(manager, text);
}

// Reads the Controller's state into the controls before the modal loop starts. OK and cancel both
// end with done(0), so the returned value is 0 on either path.
int MtSettingsDlg::update_and_exec()
{
    onShowDlg();
    return exec();
}

void MtSettingsDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

bool MtSettingsDlg::is_config_locked()
{
    return mtConfigLocked(manager, versions);
}

bool MtSettingsDlg::isMtAvailable()
{
    return mtIsAvailable(manager, versions);
}

// The lock state must be known before anything is enabled, because enableDialog, enableControls
// and the button checks all test configLocked.
void MtSettingsDlg::onShowDlg()
{
    configLocked = is_config_locked();
    if (configLocked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 ui.spinBox_noOfMeaBodies, ui.spinBox_noOfRefBodies, ui.pushButton_select, ui.pushButton_deselect,
                 ui.doubleSpinBox_duration, ui.doubleSpinBox_tipTolerance, ui.checkBox_startSimulation,
                 ui.checkBox_useOldOutputFormat})
            w->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    if (!isMtAvailable()) {
        enableDialog(false);
        return;
    }
    // Keeps the change handlers quiet while the controls below are filled, so filling them sends
    // nothing to the Controller.
    initialised = false;
    enableDialog(true);

    // The counts come first: the assignment lists, the tip list and the parameter reads all size
    // themselves by numTools or by the tool spin box.
    updateSpinBoxNoOfMeaBodies();
    updateSpinBoxNoOfRefBodies();
    setupListAssingmentsMeaToRef();
    setupListToolTipDiameter();
    readMeasurementParameters();
    updateCheckBoxUseOldOutputFormat();

    enableControls(numTools > 0);

    updateTableMeaBodies(true);
    updateTableRefBodies();
    updateTableDevices();

    // Clamps the stored rows to the new tables, so a row remembered from an earlier opening still
    // points inside them.
    setSelection_tableWidget(ui.tableWidget_meaBodies, selectedToolRow);
    setSelection_tableWidget(ui.tableWidget_refBodies, selectedRightRow);
    activateSelectButton();
    activateDeSelectButton();

    devicesTimer.start();
    initialised = true;
}

// With a locked config, every control that changes the setup ends up disabled and `common` is
// forced to false whatever `available` is. Without the lock, `common` simply follows availability.
void MtSettingsDlg::enableDialog(bool available)
{
    if (available) {
        ui.label_error->clear();
        ui.label_error->hide();
    } else {
        ui.label_error->setText(mtRedLine(tr("Measurement Tool is not available!")));
        ui.label_error->show();
    }
    bool common = available;
    if (configLocked) {
        ui.spinBox_noOfMeaBodies->setEnabled(false);
        ui.spinBox_noOfRefBodies->setEnabled(false);
        ui.tableWidget_meaBodies->setEnabled(false);
        ui.tableWidget_meaBodies->setSelectionMode(QAbstractItemView::NoSelection);
        common = false;
    } else {
        ui.label_noOfMeaBodies->setEnabled(available);
        ui.label_noOfRefBodies->setEnabled(available);
        ui.spinBox_noOfMeaBodies->setEnabled(available);
        ui.spinBox_noOfRefBodies->setEnabled(available);
        ui.tableWidget_meaBodies->setEnabled(available);
        ui.tableWidget_meaBodies->setSelectionMode(QAbstractItemView::SingleSelection);
        activateSelectButton();
        activateDeSelectButton();
    }
    const auto selection = common ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection;
    ui.tableWidget_refBodies->setEnabled(common);
    ui.tableWidget_refBodies->setSelectionMode(selection);
    ui.tableWidget_availableMt->setEnabled(common);
    ui.tableWidget_availableMt->setSelectionMode(selection);
    ui.label_pointMeasurement->setEnabled(common);
    ui.label_duration->setEnabled(common);
    ui.label_tipTolerance->setEnabled(common);
    enableControls(common);
    ui.pushButton_ok->setEnabled(common);
    // The select and deselect buttons are only forced off here when the dialog is unavailable. In
    // the available case, the activate calls above decide their state.
    if (!available && !configLocked) {
        ui.pushButton_select->setEnabled(false);
        ui.pushButton_deselect->setEnabled(false);
    }
}

// --- numbers of tools and references

void MtSettingsDlg::updateSpinBoxNoOfMeaBodies()
{
    int v = 0;
    // A failed read leaves the old maximum and count in place. A negative count is raised to 0.
    if (manager && manager->get_par_i(&v, "measurementtool max_number_of_tools") == 0) {
        maxTools = v;
        ui.spinBox_noOfMeaBodies->setMaximum(maxTools);
    }
    if (manager && manager->get_par_i(&v, "measurementtool number_of_tools") == 0) {
        numTools = qMax(0, v);
        ui.spinBox_noOfMeaBodies->setValue(numTools);
        // Remembered so cancel can send this count back, because later spin-box changes reach the
        // Controller at once.
        numToolsAtOpen = numTools;
    }
    update_max_body_num_warning();
}

void MtSettingsDlg::updateSpinBoxNoOfRefBodies()
{
    int v = 0;
    if (manager && manager->get_par_i(&v, "measurementtool max_number_of_references") == 0) {
        maxRefs = v;
        ui.spinBox_noOfRefBodies->setMaximum(maxRefs);
    }
    // Reset before the read so a failed read shows no references rather than an old number.
    numRefs = 0;
    if (manager && manager->get_par_i(&v, "measurementtool number_of_references") == 0) {
        numRefs = qMax(0, v);
        ui.spinBox_noOfRefBodies->setValue(numRefs);
        numRefsAtOpen = numRefs;
    }
    update_max_body_num_warning();
}

// Picks one message by trying the cases in order. Example: tools at kFullBox and refs at kFullBox
// gives the combined message. Tools at their maximum and refs below kFullBox and below their
// maximum gives the bodies message. When no case matches, the label is cleared.
void MtSettingsDlg::update_max_body_num_warning()
{
    const int tools = ui.spinBox_noOfMeaBodies->value();
    const int refs = ui.spinBox_noOfRefBodies->value();
    const bool toolsAtMax = tools == ui.spinBox_noOfMeaBodies->maximum();
    const bool refsAtMax = refs == ui.spinBox_noOfRefBodies->maximum();
    QString text;
    if (tools == kFullBox && refs == kFullBox)
        text = tr("Max. number of Measurement Tools and references are reached!");
    else if ((tools == kFullBox && refsAtMax) || (toolsAtMax && refs == kFullBox))
        text = tr("Max. number of bodies is reached!");
    else if (tools == kFullBox)
        text = tr("Max. number of Measurement Tools is reached!");
    else if (refs == kFullBox)
        text = tr("Max. number of references is reached!");
    else if (toolsAtMax || refsAtMax)
        text = tr("Max. number of bodies is reached!");
    ui.label_max_error->setText(text.isEmpty() ? QString() : mtRedLine(text));
}

// Sends the new tool count at once. The local lists grow with it but never shrink, so rows above n
// keep their assignments and come back if the count is raised again.
void MtSettingsDlg::on_spinBox_noOfMeaBodies_valueChanged(int n)
{
    if (!initialised)
        return;
    // On failure the blocker stops setValue from calling this handler again, so the box returns to
    // numTools without a second request.
    if (!manager || manager->set_par("measurementtool number_of_tools %d", n) != 0) {
        report(tr("Error: Unable to set number of mea tools = %1").arg(n));
        // The box goes back to the number the Controller holds.
        const QSignalBlocker block(ui.spinBox_noOfMeaBodies);
        ui.spinBox_noOfMeaBodies->setValue(numTools);
        return;
    }
    int v = 0;
    // After the tool count changes, the references' maximum is read again, and the warning follows
    // the new limit.
    if (manager->get_par_i(&v, "measurementtool max_number_of_references") == 0) {
        maxRefs = v;
        ui.spinBox_noOfRefBodies->setMaximum(maxRefs);
        update_max_body_num_warning();
    }
    while (refOfTool.size() < n)
        appendToolAssignment();
    // Tools that come back keep the tip the Controller holds for them: OK
    // would otherwise overwrite it with 0.
    updateListToolTipDiameter();
    while (tipDiameters.size() < n)
        tipDiameters.append(getToolTipDiameterFromObx(tipDiameters.size() + 1));

    // Tools before and after: show the kept values. Coming from zero tools: read tool 1's values
    // from the Controller. Going to zero: show the defaults.
    if (n != 0 && numTools != 0)
        setActualStartMeaSimuValues();
    else if (n != 0)
        readMeasurementParameters();
    else
        setDefaultStartMeaSimuValues();
    enableControls(n != 0);

    // New rows read their reference from the Controller. A reference index at or above numRefs has
    // no row in the reference table, so it is shown as none.
    if (n > numTools) {
        for (int &ref : refOfTool)
            if (ref >= numRefs)
                ref = -1;
    }
    numTools = n;
    updateTableMeaBodies(false);
    setSelection_tableWidget(ui.tableWidget_meaBodies, selectedToolRow);
    activateSelectButton();
    activateDeSelectButton();
}

// Sends the reference count at once. Lowering it clears out-of-range assignments in refOfTool but
// leaves refOfToolKept alone, so raising it again can bring them back.
void MtSettingsDlg::on_spinBox_noOfRefBodies_valueChanged(int n)
{
    if (!initialised)
        return;
    if (!manager || manager->set_par("measurementtool number_of_references %d", n) != 0) {
        report(tr("Error: Unable to set number of references = %1").arg(n));
        const QSignalBlocker block(ui.spinBox_noOfRefBodies);
        ui.spinBox_noOfRefBodies->setValue(numRefs);
        return;
    }
    int v = 0;
    if (manager->get_par_i(&v, "measurementtool max_number_of_tools") == 0) {
        maxTools = v;
        ui.spinBox_noOfMeaBodies->setMaximum(maxTools);
        update_max_body_num_warning();
    }
    if (n < numRefs) {
        for (int &ref : refOfTool)
            if (ref >= n)
                ref = -1;
    } else {
        // Example: tool 1 held MR3 (index 2). Lowering to 2 references sets refOfTool[0] to -1
        // while the kept value stays 2. Raising to 3 passes 2 < 3, so MR3 returns.
        for (int i = 0; i < refOfTool.size() && i < refOfToolKept.size(); ++i) {
            if (refOfTool.at(i) != refOfToolKept.at(i) && refOfToolKept.at(i) < n)
                refOfTool[i] = refOfToolKept.at(i);
        }
        // Tools still without a reference take the Controller's current one, and that becomes
        // their kept value too.
        for (int i = 0; i < numTools && i < refOfTool.size(); ++i) {
            if (refOfTool.at(i) == -1) {
                const int ref = getRefIdFromObx(i);
                refOfTool[i] = ref;
                refOfToolKept[i] = ref;
            }
        }
    }
    numRefs = n;
    update_max_body_num_warning();
    updateListToolTipDiameter();
    updateTableMeaBodies(false);
    updateTableRefBodies();
    setSelection_tableWidget(ui.tableWidget_meaBodies, selectedToolRow);
    setSelection_tableWidget(ui.tableWidget_refBodies, selectedRightRow);
    activateSelectButton();
    activateDeSelectButton();
}

// Takes a 0-based tool index and returns a 0-based reference index, or -1 for none or for an
// unreadable reply. The first character of the reply is skipped. Example: "b03" gives 3 and so
// index 2.
int MtSettingsDlg::getRefIdFromObx(int index)
{
    char reply[256] = {0};
    if (!manager || manager->get_par(reply, "measurementtool reference_of_tool b%2.2d", index + 1) != 0)
        return -1;
    if (std::strcmp(reply, "none") == 0 || reply[0] == '\0')
        return -1;
    bool ok = false;
    const int m = controllerText(reply + 1).toInt(&ok, 10);
    return ok && m >= 1 ? m - 1 : -1;
}

// Rebuilds the three per-tool lists from the Controller, one entry per tool, so index i always
// means tool i+1.
void MtSettingsDlg::setupListAssingmentsMeaToRef()
{
    refOfTool.clear();
    refOfToolKept.clear();
    deviceOfTool.clear();
    for (int i = 0; i < numTools; ++i)
        appendToolAssignment();
}

// Appends at the current end of the lists, so it has to be called for tools in rising order. A
// device the Controller can't report stays empty.
void MtSettingsDlg::appendToolAssignment()
{
    const int i = refOfTool.size();
    const int ref = getRefIdFromObx(i);
    refOfTool.append(ref);
    refOfToolKept.append(ref);
    MtRadioDevice device;
    getAssignedMtDeviceFromObx(i, device);
    deviceOfTool.append(device);
}

// --- tables

void MtSettingsDlg::setupTableMeaBodies()
{
    // Only column 1, the tip diameter, gets the delegate. The model column is widened by a fixed
    // 85 pixels beyond its header width.
    QTableWidget *t = ui.tableWidget_meaBodies;
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels({tr("ID"), tr("Tip diameter [mm]"), tr("Reference ID"), tr("Model"), tr("Serial")});
    t->setRowCount(0);
    setupRowTable(t);
    t->setItemDelegateForColumn(1, &delegate);
    t->resizeColumnsToContents();
    t->setColumnWidth(3, t->columnWidth(3) + 85);
}

void MtSettingsDlg::updateTableMeaBodies(bool atOpening)
{
    Q_UNUSED(atOpening);
    // Rebuilt from the member lists every time, so table edits that are not yet in tipDiameters
    // are lost. The callers save them first with updateListToolTipDiameter.
    QTableWidget *t = ui.tableWidget_meaBodies;
    t->clearContents();
    t->setRowCount(numTools);
    const Qt::ItemFlags fixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int r = 0; r < numTools; ++r) {
        auto *id = new QTableWidgetItem(QStringLiteral("M%1").arg(r + 1));
        id->setFlags(fixed);
        t->setItem(r, 0, id);
        auto *tip = new QTableWidgetItem(QString::number(getToolTipDiameter(r), 'f', 1));
        tip->setTextAlignment(Qt::AlignCenter);
        // The tip diameter is the only editable cell. The reference and device columns change only
        // through the select and deselect buttons.
        tip->setFlags(fixed | Qt::ItemIsEditable);
        t->setItem(r, 1, tip);
        auto *ref = new QTableWidgetItem(getRefBodyForMeaBody(r));
        ref->setFlags(fixed);
        t->setItem(r, 2, ref);
        // A row beyond deviceOfTool gets an empty device and so shows blank model and serial
        // cells.
        const MtRadioDevice device = deviceOfTool.value(r);
        auto *model = new QTableWidgetItem(device.model_desc);
        model->setFlags(fixed);
        t->setItem(r, 3, model);
        auto *serial = new QTableWidgetItem(device.serial);
        serial->setTextAlignment(Qt::AlignCenter);
        serial->setFlags(fixed);
        t->setItem(r, 4, serial);
        t->setRowHeight(r, 20);
    }
    // Model descriptions are long: the columns follow what they show.
    if (numTools > 0)
        t->resizeColumnsToContents();
}

// Example: stored reference index 2 shows as "MR3". An index out of range or a negative entry
// shows "none", which activateDeSelectButton checks for.
QString MtSettingsDlg::getRefBodyForMeaBody(int index) const
{
    if (index >= 0 && index < refOfTool.size() && refOfTool.at(index) >= 0)
        return QStringLiteral("MR%1").arg(refOfTool.at(index) + 1);
    return QStringLiteral("none");
}

void MtSettingsDlg::setupTableRefBodies()
{
    QTableWidget *t = ui.tableWidget_refBodies;
    t->setColumnCount(1);
    t->setHorizontalHeaderLabels({tr("Reference ID")});
    setupRowTable(t);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MtSettingsDlg::updateTableRefBodies()
{
    QTableWidget *t = ui.tableWidget_refBodies;
    t->clearContents();
    t->setRowCount(numRefs);
    for (int k = 0; k < numRefs; ++k) {
        t->setItem(k, 0, new QTableWidgetItem(QStringLiteral("MR%1").arg(k + 1)));
        t->setRowHeight(k, 20);
    }
}

// Clamps `row` into the table and writes the result back, so the caller's remembered row follows
// the clamp. Example: row 5 in a 3-row table becomes 2. An empty table leaves both the row and the
// selection as they are.
void MtSettingsDlg::setSelection_tableWidget(QTableWidget *table, int &row)
{
    if (table->rowCount() <= 0)
        return;
    if (row >= table->rowCount())
        row = table->rowCount() - 1;
    if (row < 0)
        row = 0;
    table->setCurrentCell(row, 0);
}

// --- assignments

MtSettingsDlg::MtRadioDevice MtSettingsDlg::deviceOfRow(int row) const
{
    MtRadioDevice d;
    QTableWidget *t = ui.tableWidget_availableMt;
    auto text = [t, row](int c) { return t->item(row, c) ? t->item(row, c)->text() : QString(); };
    d.vendor = text(kDeviceColumnVendor);
    d.model_intern = text(kDeviceColumnModel);
    d.model_desc = text(kDeviceColumnDesc);
    d.serial = text(kDeviceColumnSerial);
    return d;
}

// On the references tab, select is offered only when the chosen reference differs from the tool's
// current one. On the devices tab, it is offered only when no tool, the current one included,
// already holds the chosen device.
void MtSettingsDlg::activateSelectButton()
{
    if (configLocked)
        return;
    bool enable = false;
    const int t = ui.tableWidget_meaBodies->currentRow();
    if (t >= 0 && ui.tableWidget_meaBodies->isEnabled()) {
        if (ui.tabWidget->currentIndex() == 0) {
            const int r = ui.tableWidget_refBodies->currentRow();
            enable = r >= 0 && r != refOfTool.value(t, -1);
        } else {
            const int d = ui.tableWidget_availableMt->currentRow();
            if (d >= 0) {
                const MtRadioDevice device = deviceOfRow(d);
                enable = true;
                for (const MtRadioDevice &held : deviceOfTool)
                    if (held.sameDevice(device))
                        enable = false;
            }
        }
    }
    ui.pushButton_select->setEnabled(enable);
}

// Decides from the table's text, not from the lists, so it must run after updateTableMeaBodies. A
// blank serial means no device, and "none" means no reference.
void MtSettingsDlg::activateDeSelectButton()
{
    if (configLocked)
        return;
    bool enable = false;
    QTableWidget *tools = ui.tableWidget_meaBodies;
    const int t = tools->currentRow();
    if (t >= 0 && tools->isEnabled()) {
        if (ui.tabWidget->currentIndex() == 1) {
            enable = tools->item(t, 4) && !tools->item(t, 4)->text().isEmpty();
        } else {
            enable = tools->item(t, 2) && tools->item(t, 2)->text() != QLatin1String("none");
        }
    }
    ui.pushButton_deselect->setEnabled(enable);
}

void MtSettingsDlg::on_tableWidget_meaBodies_cellClicked(int row, int column)
{
    Q_UNUSED(column);
    selectedToolRow = row;
    activateSelectButton();
    activateDeSelectButton();
}

void MtSettingsDlg::on_tableWidget_refBodies_cellClicked(int row, int column)
{
    Q_UNUSED(column);
    selectedRightRow = row;
    activateSelectButton();
}

// Shares selectedRightRow with the reference table, so the remembered row is the last one clicked
// on either tab.
void MtSettingsDlg::on_tableWidget_availableMt_cellClicked(int row, int column)
{
    Q_UNUSED(column);
    selectedRightRow = row;
    activateSelectButton();
}

void MtSettingsDlg::on_tabWidget_currentChanged(int index)
{
    Q_UNUSED(index);
    activateSelectButton();
    activateDeSelectButton();
}

// Tip edits are saved before the table rebuild, because clearing the table would otherwise drop
// them.
void MtSettingsDlg::refreshAfterAssignment()
{
    updateListToolTipDiameter();
    updateTableMeaBodies(false);
    setSelection_tableWidget(ui.tableWidget_meaBodies, selectedToolRow);
    activateSelectButton();
    activateDeSelectButton();
}

// Only changes the local lists. Nothing reaches the Controller until OK writes every tool's
// reference and device.
void MtSettingsDlg::on_pushButton_select_clicked()
{
    const int t = ui.tableWidget_meaBodies->currentRow();
    if (t < 0)
        return;
    if (ui.tabWidget->currentIndex() == 1) {
        const int d = ui.tableWidget_availableMt->currentRow();
        if (d < 0 || t >= deviceOfTool.size())
            return;
        // The device is copied from the table row, so later refreshes of the device table don't
        // change the assignment.
        deviceOfTool[t] = deviceOfRow(d);
    } else {
        const int r = ui.tableWidget_refBodies->currentRow();
        if (r < 0 || t >= refOfTool.size())
            return;
        refOfTool[t] = r;
        refOfToolKept[t] = r;
    }
    selectedToolRow = t;
    refreshAfterAssignment();
}

// Clears both the live and the kept reference, so a later rise in the reference count will not
// restore it.
void MtSettingsDlg::on_pushButton_deselect_clicked()
{
    const int t = ui.tableWidget_meaBodies->currentRow();
    if (t < 0)
        return;
    if (ui.tabWidget->currentIndex() == 1) {
        if (t < deviceOfTool.size())
            deviceOfTool[t] = MtRadioDevice();
    } else if (t < refOfTool.size()) {
        refOfTool[t] = -1;
        refOfToolKept[t] = -1;
    }
    selectedToolRow = t;
    refreshAfterAssignment();
}

// --- radio devices

void MtSettingsDlg::getMtDeviceValues(int index, MtRadioDevice &device)
{
    device = MtRadioDevice();
    if (!manager || !atLeast(1, 14))
        return;
    char reply[256] = {0};
    if (manager->get_par(reply, "measurementtool bexwpan_device d%2.2d", index + 1) != 0) {
        report(tr("Error: Unable to get device info of MeasurementTool d0%1").arg(index + 1));
        return;
    }
    if (std::strcmp(reply, "none") == 0)
        return;
    const QStringList words = controllerText(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    device.vendor = words.value(0);
    device.model_intern = words.value(1);
    // Padded for the eye but never cut: the serial is sent back on select.
    device.serial = words.value(2).rightJustified(5, QLatin1Char('0'));
    getMtDeviceDesc(device);
}

// The reply's first word is skipped, and vendor, model and serial follow, matching the "bexwpan %s
// %s %s" form that OK writes. The return is -1 when no device was read and 0 otherwise.
int MtSettingsDlg::getAssignedMtDeviceFromObx(int index, MtRadioDevice &device)
{
    if (!manager || !atLeast(1, 14))
        return -1;
    char reply[256] = {0};
    if (manager->get_par(reply, "measurementtool device b%2.2d", index + 1) != 0)
        return -1;
    if (std::strcmp(reply, "none") == 0)
        return -1;
    const QStringList words = controllerText(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    device.vendor = words.value(1);
    device.model_intern = words.value(2);
    device.serial = words.value(3).rightJustified(5, QLatin1Char('0'));
    getMtDeviceDesc(device);
    return 0;
}

// When the description can't be had, the internal model name stands in, so the model column never
// stays empty for a known device.
void MtSettingsDlg::getMtDeviceDesc(MtRadioDevice &device)
{
    if (!manager || !atLeast(1, 14)) {
        device.model_desc = device.model_intern;
        return;
    }
    char reply[256] = {0};
    if (manager->get_par(reply, "bexwpan device_model_desc %s %s", controllerBytes(device.vendor).constData(),
                         controllerBytes(device.model_intern).constData())
        == 0) {
        device.model_desc = withoutQuotes(controllerText(reply));
    } else {
        report(tr("Error: Unable to get model description of vendor %1 model %2")
                   .arg(device.vendor, device.model_intern));
        device.model_desc = device.model_intern;
    }
}

void MtSettingsDlg::setupTablesDevices()
{
    QTableWidget *t = ui.tableWidget_availableMt;
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels({QStringLiteral("SortColumn_Key"), QStringLiteral("Vendor"),
                                  QStringLiteral("Model_intern"), tr("Model"), tr("Serial")});
    // Columns 0 to 2 stay hidden. Column 0 holds vendor, model and serial joined together, only as
    // a sort key.
    t->hideColumn(kDeviceColumnKey);
    t->hideColumn(kDeviceColumnVendor);
    t->hideColumn(kDeviceColumnModel);
    setupRowTable(t);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->resizeColumnsToContents();
    t->setColumnWidth(kDeviceColumnDesc, t->columnWidth(kDeviceColumnDesc) + 85);
}

// Called by the timer every second. It rebuilds the list each time and keeps the same row number
// selected if that row still exists.
void MtSettingsDlg::updateTableDevices()
{
    QTableWidget *t = ui.tableWidget_availableMt;
    const int row = t->currentRow();
    t->clearContents();
    if (!manager || !atLeast(1, 14))
        return;
    int count = 0;
    if (manager->get_par_i(&count, "measurementtool number_of_bexwpan_devices") != 0) {
        report(tr("Error: Unable to get number of Measurementtools"));
        count = 0;
    }
    count = qBound(0, count, 99);   // "d%2.2d" numbers at most 99 devices
    // Sorting stays off while items are placed by row index; with it on, a row could move between
    // setItem calls. The list is sorted once at the end.
    t->setSortingEnabled(false);
    t->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        MtRadioDevice device;
        getMtDeviceValues(i, device);
        t->setItem(i, kDeviceColumnKey, new QTableWidgetItem(device.vendor + device.model_intern + device.serial));
        t->setItem(i, kDeviceColumnVendor, new QTableWidgetItem(device.vendor));
        t->setItem(i, kDeviceColumnModel, new QTableWidgetItem(device.model_intern));
        t->setItem(i, kDeviceColumnDesc, new QTableWidgetItem(device.model_desc));
        auto *serial = new QTableWidgetItem(device.serial);
        serial->setTextAlignment(Qt::AlignCenter);
        t->setItem(i, kDeviceColumnSerial, serial);
        t->setRowHeight(i, 20);
    }
    t->sortItems(kDeviceColumnKey, Qt::AscendingOrder);
    if (count > 0)
        t->resizeColumnToContents(kDeviceColumnDesc);
    if (row >= 0 && row < count)
        t->setCurrentCell(row, kDeviceColumnModel);
    activateSelectButton();
}

// --- tip diameters

double MtSettingsDlg::getToolTipDiameterFromObx(int tool)
{
    if (tool <= 0 || !manager || !atLeast(1, 13))
        return 0.0;
    double radius = 0.0;
    if (manager->get_par_d(&radius, "measurementtool tip_radius b%2.2d", tool) != 0 || radius < 0.0
        || !std::isfinite(radius))
        return 0.0;
    return 2.0 * radius;
}

double MtSettingsDlg::getToolTipDiameter(int index) const
{
    return tipDiameters.value(index, 0.0);
}

// Index 0 holds tool 1, so the list lines up with the table rows.
void MtSettingsDlg::setupListToolTipDiameter()
{
    tipDiameters.clear();
    for (int tool = 1; tool <= numTools; ++tool)
        tipDiameters.append(getToolTipDiameterFromObx(tool));
}

// A cell that doesn't parse, or has no item, counts as 0. The list grows to the table's row count
// but is never shortened.
void MtSettingsDlg::updateListToolTipDiameter()
{
    QTableWidget *t = ui.tableWidget_meaBodies;
    for (int r = 0; r < t->rowCount(); ++r) {
        bool ok = false;
        double d = t->item(r, 1) ? t->item(r, 1)->text().toDouble(&ok) : 0.0;
        if (!ok)
            d = 0.0;
        if (r < tipDiameters.size())
            tipDiameters[r] = d;
        else
            tipDiameters.append(d);
    }
}

// Example: the Controller holds radius 1.234, so diameter 2.468, shown as 2.5, so held is 1.25. An
// untouched cell of 2.5 gives 1.25 as well, so nothing is sent and the Controller keeps 1.234.
void MtSettingsDlg::writeToolTipDiameterToObx()
{
    updateListToolTipDiameter();
    for (int r = 0; r < ui.tableWidget_meaBodies->rowCount(); ++r) {
        const double radius = getToolTipDiameter(r) / 2.0;
        // The Controller's diameter as the table shows it: an untouched cell sends nothing.
        const double held = shownAs(getToolTipDiameterFromObx(r + 1), 1) / 2.0;
        if (radius == held)
            continue;
        if (manager->set_par("measurementtool tip_radius b%2.2d %.3f", r + 1, radius) != 0)
            report(tr("Error: Unable to set tip radius of mea tool b0%1").arg(r + 1));
    }
}

// --- measurement parameters

bool MtSettingsDlg::readDouble(const char *format, int tool, double *value)
{
    return manager && manager->get_par_d(value, format, tool) == 0 && std::isfinite(*value);
}

// A failed read is reported and the fallback is used, so a control never shows a leftover or
// non-finite value.
double MtSettingsDlg::readFirstToolValue(const char *format, double fallback, const QString &error)
{
    // The controls show tool 1's values; with no tool they show the defaults.
    double v = fallback;
    if (ui.spinBox_noOfMeaBodies->value() > 0 && !readDouble(format, 1, &v)) {
        report(error);
        v = fallback;
    }
    return v;
}

void MtSettingsDlg::updateDoubleSpinboxDuration()
{
    keptDuration = readFirstToolValue("measurementtool measurement_duration b%2.2d", kDefaultDuration,
                                      tr("Error: Unable to get mea duration"));
    ui.doubleSpinBox_duration->setValue(keptDuration);
}

void MtSettingsDlg::updateDoubleSpinBoxTipTolerance()
{
    keptTipTolerance = readFirstToolValue("measurementtool measurement_tip_tolerance b%2.2d", kDefaultTipTolerance,
                                          tr("Error: Unable to get mea tip tolerance"));
    ui.doubleSpinBox_tipTolerance->setValue(keptTipTolerance);
}

void MtSettingsDlg::updateSpinBoxStartAngle()
{
    const double v = readFirstToolValue("measurementtool measurement_start_angle b%2.2d", kDefaultStartAngle,
                                        tr("Error: Unable to get mea angular speed"));
    // Made whole and bounded through controllerInt, since the start angle control is an integer
    // spin box.
    keptStartAngle = controllerInt(v, -1000000, 1000000, 0);
    ui.spinBox_startAngle->setValue(int(keptStartAngle));
}

void MtSettingsDlg::updateDoubleSpinBoxStartLeadTime()
{
    keptLeadTime = readFirstToolValue("measurementtool measurement_start_lead_time b%2.2d", kDefaultLeadTime,
                                      tr("Error: Unable to get mea start lead time"));
    ui.doubleSpinBox_startLeadTime->setValue(keptLeadTime);
}

// Only tool 1's setting is read, and only the exact reply "yes" counts as on.
void MtSettingsDlg::updateCheckBoxStartSimulation()
{
    bool on = false;
    if (ui.spinBox_noOfMeaBodies->value() > 0) {
        char reply[256] = {0};
        if (manager && manager->get_par(reply, "measurementtool measurement_start_simulation b01") == 0)
            on = std::strcmp(reply, "yes") == 0;
        else
            report(tr("Error: Unable to get state of measurement start simulation"));
    }
    ui.checkBox_startSimulation->setChecked(on);
    keptStartSimulation = on;
}

// Keeps the valueChanged handlers from overwriting the kept values read above. The flag is
// restored, not set, so this works both during onShowDlg and from the tool-count handler.
void MtSettingsDlg::readMeasurementParameters()
{
    const bool was = initialised;
    initialised = false;
    updateDoubleSpinboxDuration();
    updateDoubleSpinBoxTipTolerance();
    updateCheckBoxStartSimulation();
    updateSpinBoxStartAngle();
    updateDoubleSpinBoxStartLeadTime();
    initialised = was;
}

void MtSettingsDlg::setActualStartMeaSimuValues()
{
    showStartMeaSimuValues(keptDuration, keptTipTolerance, keptStartSimulation, keptStartAngle, keptLeadTime);
}

void MtSettingsDlg::setDefaultStartMeaSimuValues()
{
    showStartMeaSimuValues(kDefaultDuration, kDefaultTipTolerance, false, kDefaultStartAngle, kDefaultLeadTime);
}

void MtSettingsDlg::showStartMeaSimuValues(double duration, double tipTolerance, bool simulation, double startAngle,
                                           double leadTime)
{
    // Shown only: the kept values change with the operator's own edits.
    const bool was = initialised;
    initialised = false;
    ui.doubleSpinBox_duration->setValue(duration);
    ui.doubleSpinBox_tipTolerance->setValue(tipTolerance);
    ui.checkBox_startSimulation->setChecked(simulation);
    ui.spinBox_startAngle->setValue(int(startAngle));
    ui.doubleSpinBox_startLeadTime->setValue(leadTime);
    initialised = was;
}

void MtSettingsDlg::on_doubleSpinBox_duration_valueChanged(double value)
{
    if (initialised)
        keptDuration = value;
}

void MtSettingsDlg::on_doubleSpinBox_tipTolerance_valueChanged(double value)
{
    if (initialised)
        keptTipTolerance = value;
}

void MtSettingsDlg::on_spinBox_startAngle_valueChanged(int value)
{
    if (initialised)
        keptStartAngle = value;
}

void MtSettingsDlg::on_doubleSpinBox_startLeadTime_valueChanged(double value)
{
    if (initialised)
        keptLeadTime = value;
}

// The enable state is updated even while `initialised` is false, so filling the checkbox
// programmatically still sets the dependent controls.
void MtSettingsDlg::on_checkBox_startSimulation_stateChanged(int state)
{
    if (initialised)
        keptStartSimulation = state == Qt::Checked;
    enableStartSimulationControls(state == Qt::Checked);
}

// The angle and lead-time controls need both `on` and a checked box. With the lock, they stay off
// whatever is asked.
void MtSettingsDlg::enableStartSimulationControls(bool on)
{
    if (configLocked) {
        ui.spinBox_startAngle->setEnabled(false);
        ui.doubleSpinBox_startLeadTime->setEnabled(false);
        return;
    }
    const bool enable = on && ui.checkBox_startSimulation->isChecked();
    ui.label_minAngularSpeed->setEnabled(enable);
    ui.spinBox_startAngle->setEnabled(enable);
    ui.label_meaStartDelay->setEnabled(enable);
    ui.doubleSpinBox_startLeadTime->setEnabled(enable);
}

// The output-format checkbox is left untouched below protocol 1.13, where
// updateCheckBoxUseOldOutputFormat forces it checked and disabled.
void MtSettingsDlg::enableControls(bool on)
{
    if (configLocked) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 ui.label_pointMeasurement, ui.label_duration, ui.label_tipTolerance, ui.doubleSpinBox_duration,
                 ui.doubleSpinBox_tipTolerance, ui.checkBox_startSimulation, ui.checkBox_useOldOutputFormat})
            w->setEnabled(false);
        enableStartSimulationControls(false);
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{ui.label_pointMeasurement, ui.label_duration,
                                                       ui.label_tipTolerance, ui.doubleSpinBox_duration,
                                                       ui.doubleSpinBox_tipTolerance, ui.checkBox_startSimulation})
        w->setEnabled(on);
    enableStartSimulationControls(on);
    if (atLeast(1, 13))
        ui.checkBox_useOldOutputFormat->setEnabled(on);
}

void MtSettingsDlg::updateCheckBoxUseOldOutputFormat()
{
    if (!atLeast(1, 13)) {
        ui.checkBox_useOldOutputFormat->setChecked(true);
        ui.checkBox_useOldOutputFormat->setEnabled(false);
        return;
    }
    char reply[256] = {0};
    bool old = true;
    // Any reply other than "no", and any failed read, counts as the old format.
    if (manager && manager->get_par(reply, "measurementtool output_6dmt") == 0)
        old = std::strcmp(reply, "no") != 0;
    ui.checkBox_useOldOutputFormat->setChecked(old);
}

// --- OK and cancel

void MtSettingsDlg::on_pushButton_ok_clicked()
{
    if (!manager) {
        onHideDlg();
        done(0);
        return;
    }
    int held = -1;
    // A failed read sets -1, which never equals a count, so the count is sent anyway.
    if (manager->get_par_i(&held, "measurementtool number_of_tools") != 0)
        held = -1;
    if (held != numTools && manager->set_par("measurementtool number_of_tools %d", numTools) != 0)
        report(tr("Error: Unable to set number of mea tools = %1").arg(numTools));

    if (manager->get_par_i(&held, "measurementtool number_of_references") != 0)
        held = -1;
    if (held != numRefs && manager->set_par("measurementtool number_of_references %d", numRefs) != 0)
        report(tr("Error: Unable to set number of mea references = %1").arg(numRefs));

    // Reference index r is sent as body r+1. Example: index 2 becomes "b03".
    for (int n = 1; n <= numTools; ++n) {
        const int ref = refOfTool.value(n - 1, -1);
        const int rc = ref < 0 ? manager->set_par("measurementtool reference_of_tool b%2.2d none", n)
                               : manager->set_par("measurementtool reference_of_tool b%2.2d b%2.2d", n, ref + 1);
        if (rc != 0)
            report(tr("Error: Unable to set ref. body"));
    }

    if (atLeast(1, 14)) {
        for (int n = 1; n <= numTools; ++n) {
            const MtRadioDevice device = deviceOfTool.value(n - 1);
            const int rc = device.isEmpty()
                ? manager->set_par("measurementtool device b%2.2d none", n)
                : manager->set_par("measurementtool device b%2.2d bexwpan %s %s %s", n,
                                   controllerBytes(device.vendor).constData(), controllerBytes(device.model_intern).constData(),
                                   controllerBytes(device.serial).constData());
            if (rc != 0)
                report(tr("Error: Unable to set radio device"));
        }
    }

    // Example: 3 becomes "03", matching the b%2.2d body numbers in the messages.
    auto bodyWord = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // One value for every tool, sent where the Controller's value, as the
    // control would show it, differs: untouched controls send nothing.
    struct DoubleParam {
        const char *get;
        const char *set;
        double shown;
        int decimals;   // -1: a whole number, cut towards zero
        const char *error;
    };
    // A failed read sets v to -1, so any shown value that doesn't compare equal to -1 after
    // rounding is sent.
    auto writeToEveryTool = [&](const DoubleParam &p) {
        for (int n = 1; n <= numTools; ++n) {
            double v = -1.0;
            if (!readDouble(p.get, n, &v))
                v = -1.0;
            const double held = p.decimals < 0 ? controllerInt(v, -1000000, 1000000, 0) : shownAs(v, p.decimals);
            if (held != p.shown && manager->set_par(p.set, n, p.shown) != 0)
                report(tr(p.error).arg(bodyWord(n)));
        }
    };
    writeToEveryTool({"measurementtool measurement_duration b%2.2d", "measurementtool measurement_duration b%2.2d %.3f",
                      ui.doubleSpinBox_duration->value(), 1, "Error: Unable to set mea duration for body b%1"});
    writeToEveryTool({"measurementtool measurement_tip_tolerance b%2.2d",
                      "measurementtool measurement_tip_tolerance b%2.2d %.3f", ui.doubleSpinBox_tipTolerance->value(),
                      1, "Error: Unable to set tip tolerance for body b%1"});

    const bool simulate = ui.checkBox_startSimulation->isChecked();
    for (int n = 1; n <= numTools; ++n) {
        char reply[256] = {0};
        // A failed read keeps -1, which matches neither 0 nor 1, so the state is sent.
        int state = -1;   // undetermined: always differs
        if (manager->get_par(reply, "measurementtool measurement_start_simulation b%2.2d", n) == 0)
            state = std::strcmp(reply, "yes") == 0 ? 1 : 0;
        if (state != int(simulate)
            && manager->set_par("measurementtool measurement_start_simulation b%2.2d %s", n,
                                simulate ? "yes" : "no")
                != 0)
            report(tr("Error: Unable to activate start simulation for body b%1").arg(bodyWord(n)));
    }

    writeToEveryTool({"measurementtool measurement_start_angle b%2.2d",
                      "measurementtool measurement_start_angle b%2.2d %.3f", double(ui.spinBox_startAngle->value()),
                      -1, "Error: Unable to set mea angular speed for body b%1"});
    writeToEveryTool({"measurementtool measurement_start_lead_time b%2.2d",
                      "measurementtool measurement_start_lead_time b%2.2d %.3f",
                      ui.doubleSpinBox_startLeadTime->value(), 1,
                      "Error: Unable to set mea. start lead time for body b%1"});

    if (atLeast(1, 13)) {
        bool old = true;
        if (manager->get_par_yn(&old, "measurementtool output_6dmt") != 0)
            old = true;
        // Sent only when the checkbox and the Controller disagree. A failed read counts as the old
        // format.
        const bool wantOld = ui.checkBox_useOldOutputFormat->isChecked();
        if (wantOld && !old) {
            if (manager->set_par("measurementtool output_6dmt yes") != 0)
                report(tr("Error: Unable to set to old output format"));
        } else if (!wantOld && old) {
            if (manager->set_par("measurementtool output_6dmt no") != 0)
                report(tr("Error: Unable to (un)set to old output format"));
        }
        // Tip diameters are written only with protocol 1.13 or newer, the same level at which
        // getToolTipDiameterFromObx reads them.
        writeToolTipDiameterToObx();
    }

    onHideDlg();
    done(0);
}

// Only the two counts need undoing, because only they were sent while the dialog was open.
// Assignments, tips and parameters live only in this dialog, so leaving drops them.
void MtSettingsDlg::on_pushButton_cancel_clicked()
{
    auto restoreTools = [this] {
        if (manager->set_par("measurementtool number_of_tools %d", numToolsAtOpen) != 0)
            report(tr("Error: Unable to set number of mea tools = %1").arg(numToolsAtOpen));
    };
    auto restoreRefs = [this] {
        if (manager->set_par("measurementtool number_of_references %d", numRefsAtOpen) != 0)
            report(tr("Error: Unable to set number of references = %1").arg(numRefsAtOpen));
    };
    // Lowered tools free capacity for the references: the references go back
    // first, so that the old number of tools fits again.
    if (manager && initialised) {
        // Example: at opening 4 tools and 2 references; now 2 tools and 4 references. References
        // go back to 2 first, then tools to 4.
        if (numTools < numToolsAtOpen) {
            if (numRefs != numRefsAtOpen)
                restoreRefs();
            restoreTools();
        } else {
            if (numTools != numToolsAtOpen)
                restoreTools();
            if (numRefs != numRefsAtOpen)
                restoreRefs();
        }
    }
    onHideDlg();
    done(0);
}

// Closing the window goes the cancel path, so the counts at opening are restored there too.
void MtSettingsDlg::reject()
{
    on_pushButton_cancel_clicked();
}

// Escape is handled here and never reaches QDialog, so it can't close the dialog without the count
// restore.
void MtSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        on_pushButton_cancel_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Clearing `initialised` stops the change handlers from sending counts while the dialog is hidden,
// until the next onShowDlg.
void MtSettingsDlg::onHideDlg()
{
    if (devicesTimer.isActive())
        devicesTimer.stop();
    initialised = false;
}
