// The hybrid bodies page of the inertial settings dialog.
#include "InertialSettingsDlg.h"

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FilterDialog.h"
#include "HybridBodyCalibrationDlg.h"
#include "InertialCommon.h"
#include "InertialSettingsBounds.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// Columns of the sensors table.
enum SensorColumn { kSensorId = 0, kSensorVendor = 1, kSensorModel = 2, kSensorUsed = 3, kSensorDescription = 4 };
// Columns of the bodies table.
enum BodyColumn {
    kBodyId = 0,
    kBodyName = 1,
    kBodyModel = 2,
    kBodySensorId = 3,
    kBodyCal = 4,
    kBodyFilter = 5,
    // Hidden column holding the full description of the sensor assigned to the body; an empty cell
    // means no sensor. isSensorAssignedToBody and the button rules compare against this text.
    kBodySensor = 6,
    // Hidden column holding the Controller's "body active" reply;
    // activate_pushButton_hybridBodyCalibration only looks for the exact text "no".
    kBodyActive = 7
};

QString latin(const char *value)
{
    return controllerText(value);
}

// Controller text with every double quote removed. For example, the reply "Head" with its quotes
// becomes Head, which is how names and preset descriptions are shown and compared.
QString unquoted(const char *value)
{
    return controllerText(value).remove(QLatin1Char('"'));
}

// Returns an empty string for a cell with no item, so callers can compare unfilled rows without
// null checks.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// The red dot drawn greyed: "not used", "not calibrated".
QIcon greyedRed(const QIcon &red)
{
    // Falls back to 16x16 when the icon reports no sizes. The greyed look comes from taking the
    // pixmap in Disabled mode.
    const QList<QSize> sizes = red.availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    return QIcon(red.pixmap(size, QIcon::Disabled));
}

} // namespace

// Only sets the layout of the sensors table; the rows come from update_tableWidget_sensors. The
// Vendor column is hidden before the resize and the description column after it.
void InertialSettingsDlg::setup_tableWidget_sensors()
{
    QTableWidget *t = ui.tableWidget_sensors;
    t->clear();
    t->setColumnCount(5);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Used"), tr("Vendor-Model-Serial")});
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(false);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are read-only: sensors are paired with bodies through the select and deselect buttons,
    // not by editing.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->hideColumn(kSensorVendor);
    t->resizeColumnsToContents();
    t->hideColumn(kSensorDescription);
    QHeaderView *h = t->horizontalHeader();
    h->setSectionResizeMode(kSensorId, QHeaderView::Stretch);
    h->setSectionResizeMode(kSensorVendor, QHeaderView::Stretch);
    h->setSectionResizeMode(kSensorModel, QHeaderView::Stretch);
    h->setSectionResizeMode(kSensorUsed, QHeaderView::Fixed);
}

// Layout of the bodies table. Edit triggers stay at their default, and update_tableWidget_bodies
// makes only the Name cells editable.
void InertialSettingsDlg::setup_tableWidget_bodies()
{
    QTableWidget *t = ui.tableWidget_bodies;
    t->clear();
    t->setColumnCount(8);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({tr("ID"), tr("Name"), tr("Model"), tr("Device ID"), tr("Cal."), tr("Filter"),
                                  tr("Vendor-Model-Serial"), tr("Active")});
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(false);
    t->verticalHeader()->hide();
    t->hideColumn(kBodySensor);
    t->hideColumn(kBodyActive);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->resizeColumnsToContents();
    QHeaderView *h = t->horizontalHeader();
    h->setSectionResizeMode(kBodyId, QHeaderView::Fixed);
    h->setSectionResizeMode(kBodyName, QHeaderView::Stretch);
    h->setSectionResizeMode(kBodyModel, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kBodySensorId, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kBodyCal, QHeaderView::Fixed);
    h->setSectionResizeMode(kBodyFilter, QHeaderView::ResizeToContents);
}

// Rebuilds map_body_sensor, which maps a standard body id to a sensor description. It asks the
// Controller, for each sensor d01..dNN, which body carries it. Sensors on "none", on non-standard
// bodies, or whose reads fail are skipped. Without io_manager the map is left empty.
void InertialSettingsDlg::update_map_body_sensor()
{
    map_body_sensor.clear();
    if (!io_manager)
        return;
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_sensors") < 0)
        count = 0;
    // Clamps the count so a negative or oversized reply cannot drive the loop beyond
    // kMaxInertialSensors.
    count = qBound(0, count, kMaxInertialSensors);
    for (int n = 1; n <= count; ++n) {
        char desc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(desc, "inertial sensor d%.2d", n) < 0)
            continue;
        char body[IOManager::kReplySize] = {0};
        if (io_manager->get_par(body, "inertial body_of_sensor %s", desc) < 0 || qstrcmp(body, "none") == 0)
            continue;
        // A reply such as "standard b03" splits into ["standard", "b03"], and the key stored is
        // "b03".
        const QStringList words = latin(body).split(QLatin1Char(' '));
        if (words.size() < 2 || words.at(0) != QLatin1String("standard"))
            continue;
        map_body_sensor.insert(words.at(1), latin(desc));
    }
}

// Row r always stands for sensor d(r+1). The row count is set before filling, so a failed read
// leaves that row blank instead of shifting later rows. on_pushButton_select_clicked depends on
// this mapping from row to index.
void InertialSettingsDlg::update_tableWidget_sensors()
{
    QTableWidget *t = ui.tableWidget_sensors;
    t->clearContents();
    int count = 0;
    if (!io_manager || io_manager->get_par_i(&count, "inertial number_of_sensors") < 0)
        count = 0;
    count = qBound(0, count, kMaxInertialSensors);
    t->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        char desc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(desc, "inertial sensor d%.2d", r + 1) < 0)
            continue;
        const QString description = latin(desc);
        const QStringList words = description.split(QLatin1Char(' '));
        // A usable description has at least three words: vendor, model and serial. Shorter ones
        // leave the row blank.
        if (words.size() < 3)
            continue;
        const QByteArray vendorWord = controllerBytes(words.at(0));
        const QByteArray modelWord = controllerBytes(words.at(1));
        char vendorDesc[IOManager::kReplySize] = {0};
        char modelDesc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(vendorDesc, "inertial sensor_vendor_desc %s", vendorWord.constData()) < 0
            || io_manager->get_par(modelDesc, "inertial sensor_model_desc %s %s", vendorWord.constData(),
                                   modelWord.constData())
                   < 0)
            continue;
        // The third word is the serial, shown without its single quotes, so '1234' is shown as
        // 1234.
        t->setItem(r, kSensorId, new QTableWidgetItem(icon_sensor_present, QString(words.at(2)).remove(QLatin1Char('\''))));
        t->setItem(r, kSensorVendor, new QTableWidgetItem(unquoted(vendorDesc)));
        t->setItem(r, kSensorModel, new QTableWidgetItem(unquoted(modelDesc)));
        auto *used = new QTableWidgetItem;
        // The Used icon comes from the bodies table's hidden sensor column, so that table must be
        // refilled first. refresh_after_assignment and on_spinBox_numBodies_valueChanged keep this
        // order.
        used->setIcon(isSensorAssignedToBody(description) ? icon_green : greyedRed(icon_red));
        used->setFlags(Qt::ItemIsEnabled);
        t->setItem(r, kSensorUsed, used);
        t->setItem(r, kSensorDescription, new QTableWidgetItem(description));
        t->setRowHeight(r, 20);
    }
    // Restores the row remembered by the select and deselect handlers.
    t->setCurrentCell(current_sensor_row, 0);
}

void InertialSettingsDlg::update_tableWidget_bodies()
{
    QTableWidget *t = ui.tableWidget_bodies;
    t->clearContents();
    // Refreshes map_body_sensor from the Controller before the rows are built.
    update_map_body_sensor();
    t->clearContents();
    // The row count follows the spin box, clamped to kMaxStandardBodies. Row r is body b(r+1), so
    // row 0 is b01.
    const int bodies = qBound(0, ui.spinBox_numBodies->value(), kMaxStandardBodies);
    t->setRowCount(bodies);
    for (int r = 0; r < bodies && r < ui.spinBox_numBodies->value(); ++r) {
        const int n = r + 1;
        char desc[IOManager::kReplySize] = {0};
        // A failed or missing description read gives an empty Name cell rather than skipping the
        // row.
        if (!io_manager || io_manager->get_par(desc, "body desc standard b%.2d", n) < 0)
            desc[0] = '\0';

        t->setItem(r, kBodyId, new QTableWidgetItem(QString::number(n)));
        t->setItem(r, kBodyName, new QTableWidgetItem(unquoted(desc)));
        t->setItem(r, kBodyModel, new QTableWidgetItem(getSensorModel(r)));
        const QString serial = getSensorSerial(r);
        t->setItem(r, kBodySensorId,
                   serial.isEmpty() ? new QTableWidgetItem(QString()) : new QTableWidgetItem(icon_sensor_present, serial));

        const int status = getCalibrationStatus("standard", n);
        auto *cal = new QTableWidgetItem;
        // Status 1 gives green, 0 gives yellow, and any other value (2) gives greyed red. The
        // status is also stored in UserRole, so activate_pushButton_filter can read it without
        // asking the Controller again.
        cal->setIcon(status == 1 ? icon_green : status == 0 ? icon_yellow : greyedRed(icon_red));
        cal->setFlags(Qt::ItemIsEnabled);
        cal->setData(Qt::UserRole, status);
        t->setItem(r, kBodyCal, cal);

        t->setItem(r, kBodyFilter, new QTableWidgetItem(getCurrentFilterPreset(r)));
        t->setItem(r, kBodySensor, new QTableWidgetItem(getSensorVendorModelSerial(r)));
        t->setItem(r, kBodyActive, new QTableWidgetItem(getBodyActive(r)));

        t->setRowHeight(r, 20);
        // Only the Name cell is editable; edits are handled by on_tableWidget_bodies_itemChanged.
        // The Cal cell is not selectable.
        const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        t->item(r, kBodyId)->setFlags(plain);
        t->item(r, kBodyName)->setFlags(plain | Qt::ItemIsEditable);
        t->item(r, kBodySensorId)->setFlags(plain);
        t->item(r, kBodyModel)->setFlags(plain);
        t->item(r, kBodyCal)->setFlags(Qt::ItemIsEnabled);
        t->item(r, kBodyFilter)->setFlags(plain);
    }
    t->setCurrentCell(current_body_row, 0);
}

// Falls back to 40 when the Controller cannot answer, then clamps to kMaxStandardBodies. The
// result bounds the spin box, and on_spinBox_numBodies_valueChanged rejects larger values.
void InertialSettingsDlg::storeMaxNumberOfBodies()
{
    int maximum = 40;
    if (!io_manager || io_manager->get_par_i(&maximum, "standard max_number_of_bodies") < 0) {
        report(tr("Error: Unable to get maximum number of bodies"));
        maximum = 40;
    }
    max_number_of_bodies = qBound(0, maximum, kMaxStandardBodies);
    ui.spinBox_numBodies->setMaximum(max_number_of_bodies);
}

void InertialSettingsDlg::update_spinBox_numBodies()
{
    int count = 0;
    if (!io_manager || io_manager->get_par_i(&count, "body number_of_bodies standard") < 0) {
        report(tr("Error: Unable to get number of bodies"));
        count = 0;
    }
    // A new spin box value emits valueChanged, which runs on_spinBox_numBodies_valueChanged. That
    // handler writes only when the Controller's count differs, so this refresh sends nothing back.
    ui.spinBox_numBodies->setValue(qBound(0, count, kMaxStandardBodies));
}

// Returns 2 when the body is not calibrated or there is no io_manager. It returns 0 when the body
// is calibrated but has no sensor or a hand-eye of "none", and 1 when it is calibrated with a
// sensor and hand-eye. All three values are read before deciding, so each failed read is reported
// even when the result is already known.
int InertialSettingsDlg::getCalibrationStatus(const char *bodyType, int bodyNumber)
{
    if (!io_manager)
        return 2;
    char sensor[IOManager::kReplySize] = "none";
    if (io_manager->get_par(sensor, "body inertial_sensor %s b%.2d", bodyType, bodyNumber) < 0) {
        report(tr("Error: Unable to get inertial info of body"));
        qstrncpy(sensor, "none", sizeof sensor);
    }
    bool calibrated = false;
    if (io_manager->get_par_yn(&calibrated, "body calibrated %s b%.2d", bodyType, bodyNumber) < 0) {
        report(tr("Error: Unable to get calibration info of body"));
        calibrated = false;
    }
    char handeye[IOManager::kReplySize] = "none";
    const bool hasSensor = qstrcmp(sensor, "none") != 0;
    if (hasSensor && io_manager->get_par(handeye, "inertial sensor_handeye %s", sensor) < 0) {
        report(tr("Error: Unable to get inertial info of body"));
        qstrncpy(handeye, "none", sizeof handeye);
    }
    if (!calibrated)
        return 2;
    if (!hasSensor || qstrcmp(handeye, "none") == 0)
        return 0;
    return 1;
}

// Returns an empty text when the body is uncalibrated, the 6D filter is off, or any read fails. A
// preset whose id is not both "preset6d_" and "_custom" shows its description. Custom presets are
// composed from their settings instead.
QString InertialSettingsDlg::getCurrentFilterPreset(int bodyIndex)
{
    if (bodyIndex < 0 || !io_manager)
        return QString();
    const int n = bodyIndex + 1;
    bool yes = false;
    if (io_manager->get_par_yn(&yes, "body calibrated standard b%.2d", n) < 0) {
        report(tr("Error: Unable to get calibration info of body"));
        return QString();
    }
    if (!yes)
        return QString();
    if (io_manager->get_par_yn(&yes, "body filter6d_enabled standard b%.2d", n) < 0) {
        report(tr("Error: Unable to get filter info of body"));
        return QString();
    }
    if (!yes)
        return QString();
    char preset[IOManager::kReplySize] = {0};
    if (io_manager->get_par(preset, "body filter6d_preset standard b%.2d", n) < 0) {
        report(tr("Error: Unable to get filter preset info of body"));
        return QString();
    }
    char desc[IOManager::kReplySize] = {0};
    if (io_manager->get_par(desc, "filter6d preset_desc %s", preset) < 0) {
        report(tr("Error: Unable to get filter preset description"));
        return QString();
    }
    const QString id = latin(preset);
    if (!(id.contains(QLatin1String("preset6d_")) && id.contains(QLatin1String("_custom"))))
        return unquoted(desc);

    double prediction = 0.0;
    if (io_manager->get_par_d(&prediction, "body filter6d_prediction standard b%.2d", n) < 0)
        prediction = 0.0;
    // Milliseconds, truncated toward zero; NaN as an unreadable prediction (0 ms).
    const int ms = controllerInt(prediction * 1000.0, -1000000, 1000000, 0);
    // The mode text stays empty when either mode read fails; the preset is still shown.
    QString mode;
    char modeId[IOManager::kReplySize] = {0};
    char modeDesc[IOManager::kReplySize] = {0};
    if (io_manager->get_par(modeId, "body filter6d_mode standard b%.2d", n) >= 0
        && io_manager->get_par(modeDesc, "filter6d mode_desc %s", modeId) >= 0)
        mode = unquoted(modeDesc);
    // A custom hybrid preset shows prediction and mode, such as "12ms/<mode>" for a prediction of
    // 0.012 s.
    if (id.contains(QLatin1String("hybrid")))
        return QStringLiteral("%1ms/%2").arg(ms).arg(mode);
    double strength = 0.0;
    if (io_manager->get_par_d(&strength, "body filter6d_strength standard b%.2d", n) < 0)
        strength = 0.0;
    // Other custom presets add the strength with two decimals. Strength 0.5 and prediction 0.012
    // give "0.50/12ms/<mode>".
    return QStringLiteral("%1/%2ms/%3").arg(strength, 0, 'f', 2).arg(ms).arg(mode);
}

// Unreadable values count as "yes", so a failed read does not block hybrid calibration. The error
// goes through sendEventLine because the non-const report cannot be called from this const method.
QString InertialSettingsDlg::getBodyActive(int bodyIndex) const
{
    char active[IOManager::kReplySize] = "yes";
    if (!io_manager || io_manager->get_par(active, "body active standard b%.2d", bodyIndex + 1) < 0) {
        sendEventLine(io_manager, tr("Error: Unable to get info whether body is active"));
        return QStringLiteral("yes");
    }
    return latin(active);
}

// A linear scan of the hidden sensor column, so the answer is only as current as the last
// update_tableWidget_bodies.
bool InertialSettingsDlg::isSensorAssignedToBody(QString description) const
{
    const QTableWidget *t = ui.tableWidget_bodies;
    for (int r = 0; r < t->rowCount(); ++r)
        if (cellText(t, r, kBodySensor) == description)
            return true;
    return false;
}

// The Controller's reply, for example "standard b02", is reused as the body in the clear command.
// This keeps a sensor on at most one body before it is assigned elsewhere.
void InertialSettingsDlg::deleteAssignmentIfSensorIsAlreadyAssigned(const char *description)
{
    char body[IOManager::kReplySize] = {0};
    if (!io_manager || io_manager->get_par(body, "inertial body_of_sensor %s", description) < 0) {
        report(tr("Error: Unable to get assignment of sensor"));
        return;
    }
    if (qstrcmp(body, "none") == 0)
        return;
    if (io_manager->set_par("body inertial_sensor %s none", body) < 0)
        report(tr("Error: Unable to delete assignment of sensor"));
}

// For "standard b03" the type is standard, the id is b03 and k is 3. The result is true when 1 <=
// 3 <= the Controller's count for that type. A failed count read gives 0 and thus false.
bool InertialSettingsDlg::checkBodyTypeIdExists(QString body)
{
    const QString type = body.section(QLatin1Char(' '), 0, 0);
    const QString id = body.section(QLatin1Char(' '), 1, 1);
    if (type.isEmpty() || id.isEmpty() || !id.startsWith(QLatin1Char('b')) || !io_manager)
        return false;
    int count = 0;
    const QByteArray typeWord = controllerBytes(type);
    if (io_manager->get_par_i(&count, "body number_of_bodies %s", typeWord.constData()) < 0)
        count = 0;
    bool ok = false;
    const int k = id.mid(1).toInt(&ok);
    return ok && k >= 1 && k <= count;
}

void InertialSettingsDlg::activate_pushButton_select()
{
    const QTableWidget *b = ui.tableWidget_bodies;
    const QTableWidget *s = ui.tableWidget_sensors;
    // Select is enabled when both tables have a current row and the chosen sensor is not already
    // the one on the chosen body.
    const bool on = inertial_available && b->rowCount() > 0 && s->rowCount() > 0 && b->currentRow() >= 0
                    && s->currentRow() >= 0
                    && cellText(b, b->currentRow(), kBodySensor) != cellText(s, s->currentRow(), kSensorDescription);
    ui.pushButton_select->setEnabled(on);
}

void InertialSettingsDlg::activate_pushButton_deselect()
{
    const QTableWidget *b = ui.tableWidget_bodies;
    // Deselect needs a current body that carries a sensor.
    ui.pushButton_deselect->setEnabled(inertial_available && b->currentRow() >= 0
                                       && !cellText(b, b->currentRow(), kBodySensor).isEmpty());
}

void InertialSettingsDlg::activate_pushButton_filter()
{
    const QTableWidget *b = ui.tableWidget_bodies;
    const int r = b->currentRow();
    const QTableWidgetItem *cal = r >= 0 ? b->item(r, kBodyCal) : nullptr;
    // The filter needs a body with a sensor whose stored calibration status is not 2, meaning the
    // body is calibrated.
    ui.pushButton_filter->setEnabled(ui.spinBox_numBodies->value() > 0 && r >= 0
                                     && !cellText(b, r, kBodySensor).isEmpty() && cal
                                     && cal->data(Qt::UserRole).toInt() != 2);
}

void InertialSettingsDlg::activate_pushButton_hybridBodyCalibration()
{
    const QTableWidget *b = ui.tableWidget_bodies;
    const int r = b->currentRow();
    bool on = ui.spinBox_numBodies->value() > 0 && r >= 0 && cellText(b, r, kBodyActive) != QLatin1String("no")
              && !cellText(b, r, kBodySensor).isEmpty();
    // isSensorPresent is queried only after the table-based checks pass.
    if (on)
        on = isSensorPresent(cellText(b, r, kBodySensor));
    ui.pushButton_hybridBodyCalibration->setEnabled(on);
}

void InertialSettingsDlg::activate_pushButton_inertialSensorCalibration()
{
    const QTableWidget *b = ui.tableWidget_bodies;
    bool any = false;
    // Enabled as soon as any body row carries a sensor.
    for (int r = 0; r < b->rowCount() && !any; ++r)
        any = !cellText(b, r, kBodySensor).isEmpty();
    ui.pushButton_inertialSensorCalibration->setEnabled(any);
}

void InertialSettingsDlg::on_pushButton_select_clicked()
{
    // The Controller steps run in this order. First the body's current sensor is cleared. Then
    // sensor d(sensorRow+1) is read. Then that sensor is removed from any other body. Finally it
    // is set on this body.
    const int bodyRow = ui.tableWidget_bodies->currentRow();
    if (bodyRow < 0) {
        report(tr("Error: Unable to assgin sensor to body. No body is selected"));
        return;
    }
    current_body_row = bodyRow;
    const int sensorRow = ui.tableWidget_sensors->currentRow();
    // The sensor row is remembered even when it is missing, clamped to 0 for the refresh.
    current_sensor_row = qMax(0, sensorRow);
    if (sensorRow < 0) {
        report(tr("Error: Unable to assgin sensor to body. No sensor is selected"));
        return;
    }
    if (!io_manager)
        return;
    const int n = bodyRow + 1;
    char carried[IOManager::kReplySize] = {0};
    if (io_manager->get_par(carried, "body inertial_sensor standard b%.2d", n) < 0) {
        report(tr("Error: Unable to get info of assignment of body."));
        return;
    }
    if (qstrcmp(carried, "none") != 0 && io_manager->set_par("body inertial_sensor standard b%.2d none", n) < 0)
        report(tr("Error: Unable to delete assignment of body"));
    char desc[IOManager::kReplySize] = {0};
    if (io_manager->get_par(desc, "inertial sensor d%.2d", sensorRow + 1) < 0) {
        report(tr("Error: Unable to assgin sensor to body. No sensor info."));
        return;
    }
    deleteAssignmentIfSensorIsAlreadyAssigned(desc);
    if (io_manager->set_par("body inertial_sensor standard b%.2d %s", n, desc) < 0)
        report(tr("Error: Unable to set assignment of body"));

    // Runs even when the final set fails, so the tables show what the Controller now holds.
    refresh_after_assignment();
}

// Both tables and the buttons after a body's sensor assignment changed.
void InertialSettingsDlg::refresh_after_assignment()
{
    update_tableWidget_bodies();
    update_tableWidget_sensors();
    activate_pushButton_select();
    activate_pushButton_deselect();
    activate_pushButton_hybridBodyCalibration();
    activate_pushButton_inertialSensorCalibration();
    activate_pushButton_calibration();
    activate_pushButton_filter();
    table_outdated = true;
}

void InertialSettingsDlg::on_pushButton_deselect_clicked()
{
    const int bodyRow = ui.tableWidget_bodies->currentRow();
    if (bodyRow < 0) {
        report(tr("Error: Unable to delete assignment of body. No body is selected"));
        return;
    }
    current_body_row = bodyRow;
    current_sensor_row = qMax(0, ui.tableWidget_sensors->currentRow());
    if (!io_manager)
        return;
    const int n = bodyRow + 1;
    char carried[IOManager::kReplySize] = {0};
    if (io_manager->get_par(carried, "body inertial_sensor standard b%.2d", n) < 0) {
        report(tr("Error: Unable to get info of assignment of body."));
        return;
    }
    // A body that already has no sensor leaves the tables untouched.
    if (qstrcmp(carried, "none") == 0)
        return;
    if (io_manager->set_par("body inertial_sensor standard b%.2d none", n) < 0)
        report(tr("Error: Unable to delete assignment of body"));

    refresh_after_assignment();
}

void InertialSettingsDlg::on_spinBox_numBodies_valueChanged(int val)
{
    // Rejects counts below 0 or above the maximum read by storeMaxNumberOfBodies.
    if (val < 0 || val > max_number_of_bodies) {
        report(tr("Error: Unable to set number of bodies to %1").arg(val));
        return;
    }
    int current = 0;
    // Writes only when the Controller's count can be read and differs. If the read fails, the
    // tables are still rebuilt from the spin box.
    if (io_manager && io_manager->get_par_i(&current, "body number_of_bodies standard") >= 0 && current != val) {
        if (io_manager->set_par("standard number_of_bodies %d", val) < 0) {
            report(tr("Error: Unable to set number of bodies"));
            return;
        }
    }
    int row = ui.tableWidget_bodies->currentRow();
    if (row < 0)
        row = current_body_row;
    else
        current_body_row = row;
    if (val <= row) {
        row -= 1;
        current_body_row = row;
    }
    if (row < 0)
        current_body_row = 0;

    update_tableWidget_bodies();
    update_tableWidget_sensors();
    table_outdated = true;
    activate_pushButton_select();
    activate_pushButton_deselect();
    activate_pushButton_calibration();
    activate_pushButton_hybridBodyCalibration();
    activate_pushButton_inertialSensorCalibration();
    ui.tableWidget_bodies->setCurrentCell(current_body_row, 0);
    // Warns once the count reaches the maximum, so the spin box can grow no further.
    ui.label_error2->setText(val < max_number_of_bodies
                                 ? QString()
                                 : tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    activate_pushButton_filter();
}

void InertialSettingsDlg::on_tableWidget_bodies_itemChanged(QTableWidgetItem *item)
{
    // Reacts only to the Name column while the toolbox shows page 1, which holds the bodies table.
    if (!item || !item->tableWidget() || item->column() != kBodyName || ui.toolBox->currentIndex() != 1
        || item->row() < 0 || !io_manager)
        return;
    const int n = item->row() + 1;
    const QString name = item->text();
    char stored[IOManager::kReplySize] = {0};
    if (io_manager->get_par(stored, "body desc standard b%.2d", n) < 0)
        stored[0] = '\0';
    // A name equal to the stored one writes nothing, so reapplying the same text does not resend
    // it.
    if (name == unquoted(stored))
        return;
    QByteArray quoted;
    // "body desc standard bNN "<name>"": the name must stay one quoted value.
    if (!inertialQuotedValue(name, 20, quoted)
        || io_manager->set_par("body desc standard b%.2d \"%s\"", n, quoted.constData()) < 0)
        report(tr("Error: Unable to set body description %1").arg(name));
    // Runs whether or not the write succeeded.
    update_table();
}

void InertialSettingsDlg::on_tableWidget_bodies_cellClicked(int row, int col)
{
    if (ui.tableWidget_bodies->currentRow() >= 0)
        current_body_row = ui.tableWidget_bodies->currentRow();
    activate_pushButton_filter();
    // Clicking a Filter cell opens the filter dialog directly, but only when the filter button is
    // enabled and the Controller still reports the body as calibrated.
    if (col != kBodyFilter || !ui.pushButton_filter->isEnabled() || !io_manager)
        return;
    bool calibrated = false;
    if (io_manager->get_par_yn(&calibrated, "body calibrated standard b%.2d", row + 1) < 0) {
        report(tr("Error: Unable to get calibration info of body"));
        return;
    }
    if (calibrated)
        on_pushButton_filter_clicked();
}

void InertialSettingsDlg::on_tableWidget_bodies_clicked(QModelIndex index)
{
    Q_UNUSED(index);
    // A click can change the current body, so every body-dependent button is re-evaluated.
    activate_body_buttons();
}

// Every button of the hybrid bodies page that follows the selected body.
void InertialSettingsDlg::activate_body_buttons()
{
    activate_pushButton_select();
    activate_pushButton_deselect();
    activate_pushButton_calibration();
    activate_pushButton_filter();
    activate_pushButton_hybridBodyCalibration();
    activate_pushButton_inertialSensorCalibration();
}

void InertialSettingsDlg::on_tableWidget_sensors_clicked(QModelIndex index)
{
    Q_UNUSED(index);
    // Only select and deselect depend on the selected sensor.
    activate_pushButton_select();
    activate_pushButton_deselect();
}

void InertialSettingsDlg::on_pushButton_filter_clicked()
{
    auto *dlg = new FilterDialog(io_manager, this, backend_versions);
    // The dialog gets the current body row. The bodies table is refilled afterwards to show the
    // preset, and then the dialog is deleted.
    dlg->update_and_exec(0, ui.tableWidget_bodies->currentRow());
    update_tableWidget_bodies();
    delete dlg;
}

void InertialSettingsDlg::on_pushButton_hybridBodyCalibration_clicked()
{
    const int current = ui.tableWidget_bodies->currentRow();
    if (current >= 0)
        current_body_row = current;
    // Falls back to body 1 when no row is current or the row is beyond the body count.
    int body = current + 1;
    if (current < 0 || body > ui.spinBox_numBodies->value())
        body = 1;
    // Row 2 gives the arguments "standard|3|full".
    const QString arguments = QStringLiteral("%1|%2|%3").arg(QStringLiteral("standard")).arg(body).arg(QStringLiteral("full"));
    auto *dlg = new HybridBodyCalibrationDlg(io_manager, parent_widget, backend_versions);
    dlg->onReceiveOpenHybridBodyCalibrationDialog(QStringLiteral("InertialSettingsDlg"), arguments);
    // about_to_exit is called directly after the open call returns, then the table is refilled and
    // the dialog deleted.
    dlg->about_to_exit();
    update_tableWidget_bodies();
    table_outdated = true;
    delete dlg;
}
