// The Navrod settings dialog: slots, the available devices, select and
// deselect. Target parameters: NavrodTargetParams.cpp; options, OK and
// cancel: NavrodOptions.cpp.
#include "NavrodSettingsDlg.h"

#include "BackendVersions.h"
#include "ColumnFit.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "SliderCalculator.h"
#include "ui_NavrodSettingsDlg.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {
// Size of the zero-filled buffer that one get_par reply is read into.
constexpr int kReplySize = 256;
// Slot numbers are two digits on the wire.
constexpr int kMaxSlots = 99;

// Left-pads with zeros to at least five characters: "42" becomes "00042", and "1234567" stays as
// it is.
QString padded(const QString &serial)
{
    // Never cut: a longer serial is the device's identity.
    return serial.rightJustified(5, QLatin1Char('0'));
}

// Both tables: empty, no row numbers, a fixed header, one whole row selected at a time, read-only.
void setupRowTable(QTableWidget *t)
{
    t->setRowCount(0);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
} // namespace

// Empties a slot but keeps its id: no device, model text "none", no target parameters, and -1 in
// the four sync and flash values.
void Device::reset()
{
    vendor.clear();
    model_intern.clear();
    serial.clear();
    model = QStringLiteral("none");
    hasTargetParameter = false;
    maxSyncGroups = syncGroups = maxFlashIntensity = flashIntensity = -1;
}

NavrodSettingsDlg::NavrodSettingsDlg(IOManager *manager, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui_NavrodSettingsDlgClass), manager(manager), versions(versions), parentWidget(parent)
{
    ui->setupUi(this);
    calculator = new SliderCalculator(manager, versions);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // Falls back to 20 journal entries when there is no manager or the maximum cannot be read.
    int max = 20;
    if (!manager || manager->get_par_i(&max, "navrod max_number_of_devices") != 0)
        max = 20;
    resizeJournal(max);
    // Queries the format and activates its output before the tables exist; the tables are first
    // filled in onShowDlg.
    update_checkBox_oldOutputFormat();
    setupTableAvailableNavrods();
    setupTableAssignedNavrods();
    enable_veloqube_widget(false);
    connect(&devicesTimer, &QTimer::timeout, this, &NavrodSettingsDlg::onTimer);
    // From protocol 1.12 the filter box is hidden.
    if (protocolAtLeast(1, 12))
        ui->checkBox_6dofFilter->hide();
}

NavrodSettingsDlg::~NavrodSettingsDlg()
{
    devicesTimer.stop();
    // Frees all three owned pointer lists; after onHideDlg, the first two are already empty.
    qDeleteAll(assignedDevices);
    qDeleteAll(initialAssignment);
    qDeleteAll(assignmentJournal);
    delete calculator;
    delete ui;
}

bool NavrodSettingsDlg::protocolAtLeast(int major, int minor) const
{
    // Without version information, every protocol check fails.
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

void NavrodSettingsDlg::report(const QString &text)
{
    sendEventLine(manager, text);
}

// On failure the value is left untouched, so callers keep whatever it held before.
bool NavrodSettingsDlg::readText(QString &value, const QByteArray &parameter)
{
    char reply[kReplySize] = {0};
    if (!manager || manager->get_par(reply, "%s", parameter.constData()) != 0)
        return false;
    value = controllerText(reply);
    return true;
}

bool NavrodSettingsDlg::sendSet(const QByteArray &parameterAndValue)
{
    // The text goes through "%s", so percent signs in a value are sent literally and not read as
    // format directives.
    return manager && manager->set_par("%s", parameterAndValue.constData()) == 0;
}

bool NavrodSettingsDlg::sendAssignment(int number, const QString &vendor, const QString &model_intern,
                                       const QString &serial)
{
    // The slot number goes out as two digits: 7 gives "navrod device b07".
    QByteArray line = QByteArray("navrod device b") + QByteArray::number(number).rightJustified(2, '0');
    // Model 0x0010 is sent as "navrod1" with its serial only. Any other model with a serial is
    // sent as "bexwpan" with vendor, model and serial. An empty serial sends "none".
    if (model_intern == QLatin1String("0x0010"))
        line += " navrod1 " + controllerBytes(serial);
    else if (!serial.isEmpty())
        line += " bexwpan " + controllerBytes(vendor) + ' ' + controllerBytes(model_intern) + ' ' + controllerBytes(serial);
    else
        line += " none";
    return sendSet(line);
}

QString NavrodSettingsDlg::keyOf(const QString &vendor, const QString &model_intern, const QString &serial,
                                 bool padSerial)
{
    // Builds the comparison key by plain concatenation. It matches the hidden column 0 of the
    // available table, where serial-port keys are unpadded and radio keys padded.
    return vendor + model_intern + (padSerial ? padded(serial) : serial);
}

void NavrodSettingsDlg::resizeJournal(int count)
{
    // Clamped to 0 to 99; the journal only ever grows.
    count = qBound(0, count, kMaxSlots);
    while (assignmentJournal.size() < count)
        assignmentJournal.append(new NavrodAssignment);
    // Entries beyond the maximum may still hold what cancel must undo: keep them.
}

int NavrodSettingsDlg::update_and_exec()
{
    onShowDlg();
    return exec();
}

// ---- opening and closing

bool NavrodSettingsDlg::is_config_locked()
{
    // Before protocol 1.9 the configuration never counts as locked. From then on it is locked when
    // "config is_changeable" reads as no.
    if (!protocolAtLeast(1, 9))
        return false;
    return manager && manager->get_par_is_no("config is_changeable");
}

void NavrodSettingsDlg::onShowDlg()
{
    // Read first, because the enabling code below and the update functions consult configLocked.
    configLocked = is_config_locked();
    QTableWidget *assigned = ui->tablewidget_assignedNavrods;
    QTableWidget *available = ui->tablewidget_availableNavrods;
    if (configLocked) {
        setWindowIcon(lockIcon);
        // When locked, every editing widget and OK are disabled and nothing can be selected;
        // cancel stays usable.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 ui->spinBox_numNavrods, ui->checkBox_oldOutputFormat, ui->checkBox_6dofFilter,
                 ui->checkBox_activateMuf, ui->checkBox_useHeadTarget, ui->pushButton_select, ui->pushButton_deselect,
                 ui->spinBox_syncGroups, ui->horizontalSlider_flashintensity, assigned, available, ui->pushButton_ok})
            w->setEnabled(false);
        assigned->setSelectionMode(QAbstractItemView::NoSelection);
        available->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
        // Only these widgets are re-enabled here. Multi-user, head-target, select, deselect, sync
        // and slider get their state from their own update functions.
        for (QWidget *w : std::initializer_list<QWidget *>{ui->spinBox_numNavrods, ui->checkBox_6dofFilter,
                                                             ui->checkBox_oldOutputFormat, assigned, available,
                                                             ui->pushButton_ok})
            w->setEnabled(true);
        assigned->setSelectionMode(QAbstractItemView::SingleSelection);
        available->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Below protocol 0.6 it returns after the lock handling, before the tables and the initial
    // values are filled.
    if (!protocolAtLeast(0, 6)) {
        const int major = versions ? versions->protocol_version.major : -1;
        const int minor = versions ? versions->protocol_version.minor : -1;
        report(QStringLiteral("Error: Version of Luxira Controller (pv v%1.%2) is to old ").arg(major).arg(minor));
        return;
    }
    if (isRadioTransceiverAvailable()) {
        ui->label_error->hide();
    } else {
        ui->label_error->setText(tr("<b><font color=red>BEX Radio is not available!</font></b>"));
        ui->label_error->show();
    }
    // While this is false, on_spinBox_numNavrods_valueChanged returns at once, so the refill below
    // sends nothing.
    initialised = false;
    updateTableAvailableNavrods();
    update_spinBox_numNavrods();
    update_checkBox_oldOutputFormat();
    // Each journal entry is cleared, so cancel only undoes changes made since this opening.
    for (NavrodAssignment *entry : assignmentJournal)
        *entry = NavrodAssignment();
    // The calculator is based on the count read at opening, and the slider is set from it without
    // emitting a signal.
    calculator->setup_initial_status(numNavrodsAtShow);
    {
        const QSignalBlocker blocker(ui->horizontalSlider_flashintensity);
        ui->horizontalSlider_flashintensity->setValue(calculator->get_initial_slider_position());
    }
    setupAssignedNavrodsProxy();
    updateTableAssignedNavrods();
    setSelection_tablewidget_assignedNavrods();
    setSelection_tablewidget_availableNavrods();
    activateSelectButton();
    activateDeselectButton();
    enableExtendedControls();
    update_checkBox_6dofFilter();
    // Each initial value is captured right after its widget was read from the Controller; cancel
    // restores these.
    initialOldOutputFormat = ui->checkBox_oldOutputFormat->isChecked();
    update_checkBox_activateMuf();
    initialMultiUser = ui->checkBox_activateMuf->isChecked();
    update_checkBox_useHeadTarget();
    initialHeadTargets = ui->checkBox_useHeadTarget->isChecked();
    initialSyncGroups = ui->spinBox_syncGroups->value();
    initialised = true;
    assignmentModified = false;
    // Ticks every 1000 ms into onTimer, which the constructor connected.
    devicesTimer.start(1000);
}

void NavrodSettingsDlg::onHideDlg()
{
    if (devicesTimer.isActive())
        devicesTimer.stop();
    // The lists are cleared as well as freed, so the destructor does not free them again.
    qDeleteAll(assignedDevices);
    assignedDevices.clear();
    qDeleteAll(initialAssignment);
    initialAssignment.clear();
    initialised = false;
}

// ---- tables

void NavrodSettingsDlg::setupTableAssignedNavrods()
{
    QTableWidget *t = ui->tablewidget_assignedNavrods;
    t->setColumnCount(5);
    // Columns in this order: slot id, model, serial or port, sync groups, flash intensity.
    t->setHorizontalHeaderLabels({QStringLiteral("Navrod ID"), QStringLiteral("Model"), QStringLiteral("Serial/Port"),
                                  QStringLiteral("Sync groups"), QStringLiteral("Flash intensity")});
    setupRowTable(t);
    t->resizeColumnsToContents();
}

void NavrodSettingsDlg::setupTableAvailableNavrods()
{
    QTableWidget *t = ui->tablewidget_availableNavrods;
    t->setColumnCount(6);
    t->setHorizontalHeaderLabels({QStringLiteral("SortColumn_Key"), QStringLiteral("Vendor"),
                                  QStringLiteral("Model_intern"), QStringLiteral("Serial"), QStringLiteral("Model"),
                                  QStringLiteral("Serial/Port")});
    // Key, vendor, model_intern and serial are hidden; select reads them from the current row.
    for (int c = 0; c < 4; ++c)
        t->hideColumn(c);
    setupRowTable(t);
}

QString NavrodSettingsDlg::modelDescription(const QString &vendor, const QString &model_intern)
{
    // Below protocol 1.3 without a radio transceiver, model_intern is shown as it is and nothing
    // is queried.
    if (!protocolAtLeast(1, 3) && !isRadioTransceiverAvailable())
        return model_intern;
    QString reply;
    if (!readText(reply, "bexwpan device_model_desc " + controllerBytes(vendor) + ' ' + controllerBytes(model_intern))) {
        report(QStringLiteral("Error: Unable to get model description of vendor %1 model %2").arg(vendor, model_intern));
        return model_intern;
    }
    // Double quotes are stripped from the description; a failed read falls back to model_intern.
    return reply.remove(QLatin1Char('"'));
}

void NavrodSettingsDlg::updateTableAvailableNavrods()
{
    QTableWidget *t = ui->tablewidget_availableNavrods;
    t->clearContents();
    int ports = 0;
    // Serial ports are not asked for on that model; it keeps 0 ports.
    if (!versions || versions->model != QLatin1String("VELOQUBE")) {
        if (!manager || manager->get_par_i(&ports, "navrod number_of_serial_ports") != 0) {
            report(QStringLiteral("Error: Unable to get number serial ports"));
            ports = 0;
        }
    }
    int radios = 0;
    if (!manager || manager->get_par_i(&radios, "navrod number_of_bexwpan_devices") != 0) {
        report(QStringLiteral("Error: Unable to get number of Navrods"));
        radios = 0;
    }
    ports = qBound(0, ports, kMaxSlots);
    radios = qBound(0, radios, kMaxSlots);
    // Sorting is off while filling, so rows are not moved as items are set; the sort by hidden key
    // at the end decides the order.
    t->setSortingEnabled(false);
    // Serial-port rows come first, then radio rows, each count clamped to 0 to 99.
    t->setRowCount(ports + radios);
    for (int i = 0; i < ports; ++i) {
        QString key, vendor, model_intern, serial, model, port;
        getNavrod1Values(key, vendor, model_intern, serial, model, port, i);
        insertRows(key, vendor, model_intern, serial, model, port, i);
    }
    for (int i = 0; i < radios; ++i) {
        QString key, vendor, model_intern, serial, model;
        getNavrod2Values(key, vendor, model_intern, serial, model, i);
        // For radio devices the serial fills the Serial/Port column too.
        insertRows(key, vendor, model_intern, serial, model, serial, ports + i);
    }
    t->sortItems(0, Qt::AscendingOrder);
    setTableAvailableNavrodsColumnWidth();
}

void NavrodSettingsDlg::insertRows(const QString &key, const QString &vendor, const QString &model_intern,
                                   const QString &serial, const QString &model, const QString &port, int row)
{
    QTableWidget *t = ui->tablewidget_availableNavrods;
    const QString texts[6] = {key, vendor, model_intern, serial, model, port};
    for (int c = 0; c < 6; ++c)
        t->setItem(row, c, new QTableWidgetItem(texts[c]));
    t->item(row, 5)->setTextAlignment(Qt::AlignCenter);
    t->setRowHeight(row, 20);
}

void NavrodSettingsDlg::getNavrod1Values(QString &key, QString &vendor, QString &model_intern, QString &serial,
                                         QString &model, QString &port, int index)
{
    vendor = QStringLiteral("0x00a9");
    model_intern = QStringLiteral("0x0010");
    model = QStringLiteral("Navrod1");
    QString reply;
    // Ports are asked for as d01, d02 and so on. The port name is "COM" plus the last two
    // characters as a number: a reply ending "07" gives "COM7".
    if (!readText(reply, "navrod serial_port d" + QByteArray::number(index + 1).rightJustified(2, '0'))) {
        report(QStringLiteral("Error: Unable to get device info of Navrod1 serial port d0%1").arg(index + 1));
        serial.clear();
        port.clear();
    } else {
        serial = reply;
        port = QStringLiteral("COM%1").arg(reply.right(2).toInt());
    }
    // Serial-port keys use the serial unpadded.
    key = vendor + model_intern + serial;
}

void NavrodSettingsDlg::getNavrod2Values(QString &key, QString &vendor, QString &model_intern, QString &serial,
                                         QString &model, int index)
{
    QString reply;
    if (!readText(reply, "navrod bexwpan_device d" + QByteArray::number(index + 1).rightJustified(2, '0'))) {
        report(QStringLiteral("Error: Unable to get device info of Navrod d0%1").arg(index + 1));
        reply = QStringLiteral("none");
    }
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A reply of "none" or one with fewer than three words leaves every field empty.
    if (reply == QLatin1String("none") || words.size() < 3) {
        key.clear();
        vendor.clear();
        model_intern.clear();
        serial.clear();
        model.clear();
        return;
    }
    vendor = words.at(0);
    model_intern = words.at(1);
    // Radio serials are zero-padded, so their keys match keyOf with padding.
    serial = padded(words.at(2));
    key = vendor + model_intern + serial;
    model = modelDescription(vendor, model_intern);
}

bool NavrodSettingsDlg::setInfosFromObx(Device *slot)
{
    QString reply;
    // The 0-based slot id is asked for as b01 and up. A failed read is reported and treated as an
    // empty slot.
    if (!readText(reply, "navrod device b" + QByteArray::number(slot->id + 1).rightJustified(2, '0'))) {
        report(QStringLiteral("Error: Unable to get assingment of Navrod F%1").arg(slot->id + 1));
        reply = QStringLiteral("none");
    }
    // Reset first, so nothing of the slot's previous device survives.
    slot->reset();
    if (reply == QLatin1String("none"))
        return true;
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A "navrod1 <serial>" reply fixes the vendor, model and name and reads no target parameters.
    // QStringList::value gives an empty string for a missing word.
    if (words.value(0) == QLatin1String("navrod1")) {
        slot->vendor = QStringLiteral("0x00a9");
        slot->model_intern = QStringLiteral("0x0010");
        slot->model = QStringLiteral("Navrod1");
        slot->serial = words.value(1);
        return true;
    }
    // In the other form, words 1 to 3 are vendor, model and serial; word 0 is skipped.
    slot->vendor = words.value(1);
    slot->model_intern = words.value(2);
    slot->serial = words.value(3);
    if (!protocolAtLeast(1, 3) && !isRadioTransceiverAvailable())
        slot->model = QStringLiteral("unknown");
    else
        slot->model = modelDescription(slot->vendor, slot->model_intern);
    // Only non-serial-port devices get their target parameters read.
    updateTargetParameterDevice(slot);
    return true;
}

void NavrodSettingsDlg::setupAssignedNavrodsProxy()
{
    const int count = qBound(0, ui->spinBox_numNavrods->value(), kMaxSlots);
    for (int i = 0; i < count; ++i) {
        // One Device per slot up to the spin box count. An independent copy goes into
        // initialAssignment, which cancel restores from.
        auto *slot = new Device;
        slot->id = i;
        setInfosFromObx(slot);
        assignedDevices.append(slot);
        initialAssignment.append(new Device(*slot));
    }
}

void NavrodSettingsDlg::updateTableAssignedNavrods()
{
    QTableWidget *t = ui->tablewidget_assignedNavrods;
    t->clearContents();
    const int rows = ui->spinBox_numNavrods->value();
    t->setRowCount(rows);
    // The table has as many rows as the spin box says, but only rows backed by a Device are
    // filled.
    const int filled = qMin(rows, assignedDevices.size());
    for (int r = 0; r < filled; ++r) {
        const Device *d = assignedDevices.at(r);
        QString serialText;
        if (d->isNavrod1()) {
            QString digits = d->serial;
            // Lowercase letters are removed and the rest read as a number: "x07" gives "COM7".
            digits.remove(QRegularExpression(QStringLiteral("[a-z]")));
            serialText = QStringLiteral("COM%1").arg(digits.toInt());
        } else if (d->serial.toLongLong() != 0) {
            serialText = padded(d->serial);
        }
        QString sync, flash;
        // Sync and flash columns stay blank for devices without target parameters.
        if (d->hasTargetParameter) {
            sync = QString::number(ui->spinBox_syncGroups->value());
            flash = QString::number(sliderDefinesFlash
                                        ? calculator->get_flash_intensity(r, ui->horizontalSlider_flashintensity->value())
                                        : d->flashIntensity);
        }
        const QString texts[5] = {d->sId(), d->model, serialText, sync, flash};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, c, item);
        }
        t->setRowHeight(r, 20);
    }
    setTableAssignedNavrodsColumnWidth();
}

void NavrodSettingsDlg::setTableAssignedNavrodsColumnWidth()
{
    QTableWidget *t = ui->tablewidget_assignedNavrods;
    // A fifth of the width each, unless that cuts a title or a cell: a cut
    // model name or serial misleads the operator.
    columnfit::fitShares(t, t->horizontalHeader(), {t->width() / 5 - 3});
}

void NavrodSettingsDlg::setTableAvailableNavrodsColumnWidth()
{
    QTableWidget *t = ui->tablewidget_availableNavrods;
    // Half the width each for the two visible columns, with the same no-cut rule as the assigned
    // table.
    columnfit::fitShares(t, t->horizontalHeader(), {t->width() / 2 - 3});
}

void NavrodSettingsDlg::resizeEvent(QResizeEvent *event)
{
    setTableAssignedNavrodsColumnWidth();
    setTableAvailableNavrodsColumnWidth();
    QDialog::resizeEvent(event);
}

// ---- selections

void NavrodSettingsDlg::setSelection_tablewidget_availableNavrods()
{
    QTableWidget *t = ui->tablewidget_availableNavrods;
    if (t->rowCount() == 0)
        return;
    // An out-of-range remembered row falls back to the first available device.
    if (selectedAvailableRow >= t->rowCount() || selectedAvailableRow < 0)
        selectedAvailableRow = 0;
    t->setCurrentCell(selectedAvailableRow, 0);
}

void NavrodSettingsDlg::setSelection_tablewidget_assignedNavrods()
{
    QTableWidget *t = ui->tablewidget_assignedNavrods;
    if (t->rowCount() == 0)
        return;
    // An out-of-range remembered row falls back to the last slot.
    if (selectedAssignedRow >= t->rowCount() || selectedAssignedRow < 0)
        selectedAssignedRow = t->rowCount() - 1;
    t->setCurrentCell(selectedAssignedRow, 0);
}

void NavrodSettingsDlg::on_tablewidget_assignedNavrods_cellClicked(int row, int)
{
    // The buttons read currentRow themselves, so they do not need the remembered row stored below.
    activateSelectButton();
    activateDeselectButton();
    selectedAssignedRow = row;
}

void NavrodSettingsDlg::on_tablewidget_availableNavrods_cellClicked(int row, int)
{
    activateSelectButton();
    activateDeselectButton();
    selectedAvailableRow = row;
}

void NavrodSettingsDlg::activateDeselectButton()
{
    if (configLocked)
        return;
    const int s = ui->tablewidget_assignedNavrods->currentRow();
    // Deselect is enabled only for a row backed by a Device that holds a serial.
    ui->pushButton_deselect->setEnabled(s >= 0 && s < assignedDevices.size()
                                        && !assignedDevices.at(s)->serial.isEmpty());
}

void NavrodSettingsDlg::activateSelectButton()
{
    if (configLocked)
        return;
    const int s = ui->tablewidget_assignedNavrods->currentRow();
    const int a = ui->tablewidget_availableNavrods->currentRow();
    bool enable = false;
    if (s >= 0 && a >= 0 && s < assignedDevices.size()) {
        const Device *d = assignedDevices.at(s);
        const QTableWidgetItem *key = ui->tablewidget_availableNavrods->item(a, 0);
        // Select is blocked when the chosen available device has the same key as the slot's
        // current device, which would be a no-op.
        enable = keyOf(d->vendor, d->model_intern, d->serial, true) != (key ? key->text() : QString());
    }
    ui->pushButton_select->setEnabled(enable);
}

// ---- number of slots

int NavrodSettingsDlg::update_spinBox_numNavrods_Maximum()
{
    int max = 0;
    // On failure the show count becomes 0, and both the spin box maximum and the journal are left
    // as they were.
    if (!manager || manager->get_par_i(&max, "navrod max_number_of_devices") != 0) {
        report(QStringLiteral("Error: Unable to get maximum number of Navrods"));
        numNavrodsAtShow = 0;
        return 0;
    }
    max = qBound(0, max, kMaxSlots);
    resizeJournal(max);
    {
        const QSignalBlocker blocker(ui->spinBox_numNavrods);
        ui->spinBox_numNavrods->setMaximum(max);
    }
    update_max_navrod_num_warning();
    return max;
}

void NavrodSettingsDlg::update_spinBox_numNavrods()
{
    const int max = update_spinBox_numNavrods_Maximum();
    int n = 0;
    if (!manager || manager->get_par_i(&n, "navrod number_of_devices") != 0) {
        report(QStringLiteral("Error: Unable to get number of Navrods"));
        n = 0;
    }
    // The count read from the Controller is clamped to 0 to max, or to the spin box's existing
    // maximum when max is 0. For example, 25 with max 20 gives 20.
    numNavrodsAtShow = qBound(0, n, qMax(0, max > 0 ? max : ui->spinBox_numNavrods->maximum()));
    {
        const QSignalBlocker blocker(ui->spinBox_numNavrods);
        ui->spinBox_numNavrods->setValue(numNavrodsAtShow);
    }
    initialNumNavrods = ui->spinBox_numNavrods->value();
    // The last count the Controller accepted; the slot falls back to it when a set fails.
    lastAcceptedNumNavrods = initialNumNavrods;
    update_max_navrod_num_warning();
}

void NavrodSettingsDlg::update_max_navrod_num_warning()
{
    if (ui->spinBox_numNavrods->value() == ui->spinBox_numNavrods->maximum())
        ui->label_max_error->setText(tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    else
        ui->label_max_error->setText(QString());
}

void NavrodSettingsDlg::on_spinBox_numNavrods_valueChanged(int iNewNumberOfNavrods)
{
    // Changes made while the dialog fills itself are ignored.
    if (!initialised)
        return;
    if (!manager || manager->set_par("navrod number_of_devices %d", iNewNumberOfNavrods) != 0) {
        report(QStringLiteral("Error: Unable to set number of Navrods = %1").arg(iNewNumberOfNavrods));
        // The Controller keeps the old number: so does the box.
        const QSignalBlocker blocker(ui->spinBox_numNavrods);
        ui->spinBox_numNavrods->setValue(lastAcceptedNumNavrods);
        return;
    }
    lastAcceptedNumNavrods = iNewNumberOfNavrods;
    bool added = false;
    // The list only grows, up to 99. Slots beyond a lowered count keep their Device, and raising
    // the count again reuses them.
    while (assignedDevices.size() < iNewNumberOfNavrods && assignedDevices.size() < kMaxSlots) {
        auto *slot = new Device;
        slot->id = assignedDevices.size();
        setInfosFromObx(slot);
        assignedDevices.append(slot);
        added = true;
    }
    if (added) {
        updateTableAvailableNavrods();
        calculator->update_current_values(iNewNumberOfNavrods);
        update_horizontalSlider_flashintensity();
    }
    calculator->update_current_values(iNewNumberOfNavrods);
    updateTableAssignedNavrods();
    setSelection_tablewidget_assignedNavrods();
    activateSelectButton();
    activateDeselectButton();
    enableExtendedControls();
    update_checkBox_useHeadTarget();
    update_max_navrod_num_warning();
    assignmentModified = true;
}

// ---- select and deselect

void NavrodSettingsDlg::refillAfterSlotChange()
{
    updateTableAssignedNavrods();
    setSelection_tablewidget_assignedNavrods();
    activateSelectButton();
    activateDeselectButton();
    enableExtendedControls();
    assignmentModified = true;
}

void NavrodSettingsDlg::on_pushButton_select_clicked()
{
    const int a = ui->tablewidget_availableNavrods->currentRow();
    const int s = ui->tablewidget_assignedNavrods->currentRow();
    if (a < 0 || s < 0) {
        report(QStringLiteral("Error: Unable to set assignment. Selected rows have indices %1 %2").arg(a).arg(s));
        return;
    }
    if (s >= assignedDevices.size() || s >= assignmentJournal.size()) {
        report(QStringLiteral("Error: Unable to set assignment. Selected rows index is %1 and larger then avialable Navrods")
                   .arg(s));
        return;
    }
    QTableWidget *t = ui->tablewidget_availableNavrods;
    auto text = [t, a](int c) { return t->item(a, c) ? t->item(a, c)->text() : QString(); };
    const QString vendor = text(1);
    const QString model_intern = text(2);
    const QString serial = text(3);

    // Any other slot holding the same device is emptied first, so one device never sits in two
    // slots.
    const int i = disconnectDeviceIfAlreadyAssigned(vendor, model_intern, serial);
    Q_UNUSED(i);
    // The device found in the slot is what cancel puts back.
    NavrodAssignment *entry = assignmentJournal.at(s);
    // Read before setInfosFromObx refreshes the slot, so the journal can record the previous
    // device.
    const Device *current = assignedDevices.at(s);
    const bool sendOk = sendAssignment(s + 1, vendor, model_intern, serial);
    if (!sendOk) {
        report(QStringLiteral("Error: Unable to set assignment of Navrod F%1").arg(s + 1));
        return;
    }
    // On the slot's first change in this session, the previous device is recorded as removed;
    // later selects keep that first original for cancel.
    if (!entry->deviceAssigned && !entry->deviceRemoved && !current->serial.isEmpty()) {
        entry->deviceRemoved = true;
        entry->vendor = current->vendor;
        entry->model_intern = current->model_intern;
        entry->serial = current->serial;
    }
    entry->changed = true;
    entry->deviceAssigned = true;
    entry->assignedVendor = vendor;
    entry->assignedModel_intern = model_intern;
    entry->assignedSerial = serial;
    update_whether_assignment_changed(s);

    // The slot is re-read from the Controller, so the table shows what the Controller stored.
    setInfosFromObx(assignedDevices[s]);
    calculator->update_current_values(ui->spinBox_numNavrods->value());
    update_horizontalSlider_flashintensity();
    refillAfterSlotChange();
}

void NavrodSettingsDlg::on_pushButton_deselect_clicked()
{
    const int s = ui->tablewidget_assignedNavrods->currentRow();
    if (s < 0) {
        report(QStringLiteral("Error: Unable to reset assignment. Selected row has index %1").arg(s));
        return;
    }
    if (s >= assignedDevices.size() || s >= assignmentJournal.size()) {
        report(QStringLiteral("Error: Unable to reset assignment. Selected row's index %1 is larger than number of selected Navrods")
                   .arg(s));
        return;
    }
    if (!manager || manager->set_par("navrod device b%2.2d none", s + 1) != 0) {
        report(QStringLiteral("Error: Unable to reset assignment of Navrod F%1").arg(s + 1));
        return;
    }
    NavrodAssignment *entry = assignmentJournal.at(s);
    const Device *current = assignedDevices.at(s);
    entry->changed = true;
    // If a device was assigned in this session, only that assignment is dropped and a recorded
    // original stays for cancel. Otherwise the slot's device is recorded once as the original.
    if (entry->deviceAssigned) {
        entry->deviceAssigned = false;
        entry->assignedVendor.clear();
        entry->assignedModel_intern.clear();
        entry->assignedSerial.clear();
    } else if (!entry->deviceRemoved) {
        entry->deviceRemoved = true;
        entry->vendor = current->vendor;
        entry->model_intern = current->model_intern;
        entry->serial = current->serial;
    }
    // If the slot was empty at opening and is empty again, the entry stops counting as changed.
    update_whether_assignment_changed(s);

    calculator->update_current_values(ui->spinBox_numNavrods->value());
    assignedDevices[s]->reset();
    update_horizontalSlider_flashintensity();
    refillAfterSlotChange();
}

int NavrodSettingsDlg::disconnectDeviceIfAlreadyAssigned(const QString &vendor, const QString &model_intern,
                                                         const QString &serial)
{
    const bool navrod1 = model_intern == QLatin1String("0x0010");
    // Same padding rule as the table keys: serial-port devices unpadded, others padded.
    const QString candidate = keyOf(vendor, model_intern, serial, !navrod1);
    int freed = -1;
    for (int i = 0; i < assignedDevices.size(); ++i) {
        Device *d = assignedDevices[i];
        if (d->serial.isEmpty() || keyOf(d->vendor, d->model_intern, d->serial, !d->isNavrod1()) != candidate)
            continue;
        // Only slots within the current count are sent "none"; slots beyond it are emptied locally
        // and in the journal.
        if (i < ui->spinBox_numNavrods->value()) {
            if (!manager || manager->set_par("navrod device b%2.2d none", i + 1) != 0) {
                report(QStringLiteral("Error: Unable to reset assignment of Navrod F%1").arg(i + 1));
                // A failed send returns -1 and leaves later matches as they are.
                return -1;
            }
        }
        if (i < assignmentJournal.size()) {
            NavrodAssignment *entry = assignmentJournal.at(i);
            entry->changed = true;
            if (entry->deviceAssigned) {
                entry->deviceAssigned = false;
                entry->assignedVendor.clear();
                entry->assignedModel_intern.clear();
                entry->assignedSerial.clear();
            } else if (!entry->deviceRemoved) {
                entry->deviceRemoved = true;
                entry->vendor = d->vendor;
                entry->model_intern = d->model_intern;
                entry->serial = d->serial;
            }
            update_whether_assignment_changed(i);
        }
        d->reset();
        freed = i;
    }
    // Index of the last freed slot, or -1 when no slot held the device.
    return freed;
}

void NavrodSettingsDlg::setAssignment(Device *slot)
{
    // Nothing is sent until the assignment has been modified in this session.
    if (!assignmentModified || !slot)
        return;
    if (!sendAssignment(slot->id + 1, slot->vendor, slot->model_intern, slot->serial))
        report(QStringLiteral("Error: Unable to set assignment of Navrod %1").arg(slot->sId()));
}

bool NavrodSettingsDlg::is_assignment_changed(int &slot) const
{
    // Scans from the end, so slot gets the highest changed index, or -1 when none changed.
    for (int i = assignmentJournal.size() - 1; i >= 0; --i) {
        if (assignmentJournal.at(i)->changed) {
            slot = i;
            return true;
        }
    }
    slot = -1;
    return false;
}

void NavrodSettingsDlg::update_whether_assignment_changed(int slot)
{
    if (slot < 0 || slot >= assignmentJournal.size())
        return;
    NavrodAssignment *entry = assignmentJournal.at(slot);
    // An entry with neither an assignment nor a removal matches the state at opening, so it no
    // longer counts as changed.
    if (!entry->deviceAssigned && !entry->deviceRemoved)
        entry->changed = false;
}
