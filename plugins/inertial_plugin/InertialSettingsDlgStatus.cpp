// Battery and temperature gauges of the inertial settings dialog's sensor rows.
#include "InertialSettingsDlg.h"

#include "BatteryBar.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "InertialCommon.h"
#include "TemperatureBar.h"

#include <QTableWidgetItem>
#include <QTimer>

#include <cmath>

namespace {

// Fills the battery and temperature cells of a sensor row from values read through io_manager,
// creating a gauge widget in a cell on first use and reusing it afterwards.
// set_present_status_of_sensor reads presence once and hands it to each per-column updater. A
// periodic refresh redraws every sensor row while a warm-up runs and inertial tracking is
// available, and re-enables the page's controls once either ends. A second refresh revisits only
// rows whose temperature cell carries the "not present" marker, and stops its timer once a pass
// finds all results true.
constexpr int kBattery = 7;
// These indices must match the sensor table's layout, where columns 7 and 8 are Battery and
// Temperature.
constexpr int kTemperature = 8;

// The cell's item, made when the cell has none.
QTableWidgetItem *itemOf(QTableWidget *table, int row, int column)
{
    // setItem hands the new item to the table, so later calls for the same cell return that item.
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

} // namespace

void InertialSettingsDlg::update_battery(int _row, QString _sSensorVendorModelSerial, bool present)
{
    QTableWidget *table = ui.tableWidget;
    if (present && io_manager) {
        // Starting at -1 means a failed query, like a negative reply, leads to no gauge update.
        double level = -1.0;
        const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);
        if (io_manager->get_par_d(&level, "inertial sensor_battery %s", sensor.constData()) < 0) {
            report(tr("Error: Unable to get battery status of sensor"));
            level = -1.0;
        }
        // A negative level leaves any existing bar at its last value instead of clearing it.
        if (level >= 0.0) {
            // qobject_cast yields null both for an empty cell and for a widget of another type, so
            // a bar is created only then and reused on later refreshes.
            auto *bar = qobject_cast<BatteryBar *>(table->cellWidget(_row, kBattery));
            if (!bar) {
                bar = new BatteryBar(table);
                bar->setMaximumWidth(table->columnWidth(kBattery));
                table->setCellWidget(_row, kBattery, bar);
            }
            bar->setValue(level);
        }
    }
    // Runs on every path, so even an absent sensor's battery cell is enabled but neither
    // selectable nor editable.
    itemOf(table, _row, kBattery)->setFlags(Qt::ItemIsEnabled);
}

void InertialSettingsDlg::update_temperature(int _row, QString _sSensorVendorModelSerial, bool present)
{
    QTableWidget *table = ui.tableWidget;
    if (!present) {
        QTableWidgetItem *item = itemOf(table, _row, kTemperature);
        // update_sensors_not_present looks for this exact marker string to pick rows it retries.
        item->setData(Qt::UserRole + 1, QStringLiteral("not present"));
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        return;
    }
    double values[2] = {-1.0, -1.0};
    const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);
    // values[0] holds the temperature and values[1] a second value; both fall back to -1 on
    // failure.
    if (!io_manager || io_manager->get_par_dd(values, 2, "inertial sensor_temperature %s", sensor.constData()) < 0) {
        report(tr("Error: Unable to get temperature status of sensor %1").arg(_row + 1));
        values[0] = values[1] = -1.0;
    }
    // Only a strictly positive temperature shows a gauge; zero, negative or failed readings fall
    // to the blank item.
    if (values[0] > 0.0) {
        auto *bar = qobject_cast<TemperatureBar *>(table->cellWidget(_row, kTemperature));
        if (!bar) {
            bar = new TemperatureBar(table);
            bar->setMaximumWidth(table->columnWidth(kTemperature));
            table->setCellWidget(_row, kTemperature, bar);
        }
        bar->setTemperature(values[0]);
        // values[1] is scaled by 100 and floored, e.g. 0.756 gives 75, before controllerInt
        // converts it with the bounds -1 and 1000.
        bar->setValue(controllerInt(std::floor(100.0 * values[1]), -1, 1000, -1));
    } else {
        // The fresh item also replaces any "not present" marker, so the retry refresh stops
        // picking this row.
        auto *item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(_row, kTemperature, item);
    }
}

bool InertialSettingsDlg::set_present_status_of_sensor(int _row, QString _sSensorVendorModelSerial)
{
    // Presence is read once so all five updaters see the same answer.
    const bool present = isSensorPresent(_sSensorVendorModelSerial);
    update_sensor_channel(_row, _sSensorVendorModelSerial, present);
    update_temperature(_row, _sSensorVendorModelSerial, present);
    update_battery(_row, _sSensorVendorModelSerial, present);
    update_firmware(_row, _sSensorVendorModelSerial, present);
    update_wakeup_combo(_row, _sSensorVendorModelSerial, present);
    // Returns true on every path; update_sensors_not_present combines it into its all flag.
    return true;
}

void InertialSettingsDlg::set_temperature_and_battery_of_all_sensor()
{
    // While both conditions hold, every sensor row is redrawn and the controls stay as they are.
    if (is_warmup_active() && is_inertial_available()) {
        for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
            QTableWidgetItem *item = ui.tableWidget->item(row, 0);
            // Column 0 keeps the sensor's split description words in UserRole + 1; the first three
            // are joined back into "vendor model serial", and rows without them are skipped.
            const QStringList words = item ? item->data(Qt::UserRole + 1).toStringList() : QStringList();
            if (words.size() >= 3)
                set_present_status_of_sensor(row, words.mid(0, 3).join(QLatin1Char(' ')));
        }
        return;
    }
    // The warm-up has ended (or inertial tracking is gone): the page is usable again.
    timer_battery_temperature->stop();
    ui.tableWidget->setEnabled(true);
    ui.pushButton_addSensor->setEnabled(true);
    ui.doubleSpinBox_frequency->setEnabled(true);
    ui.comboBox_mode->setEnabled(true);
    // Channel scanning is re-enabled only when a transceiver is present.
    ui.pushButton_scanAvailableChannels->setEnabled(transceiver_present);
    ui.pushButton_warmup->setText(tr("Warmup start"));
}

void InertialSettingsDlg::update_sensors_not_present()
{
    // With no dongles listed the pass does nothing and its timer keeps running.
    if (dongle_list.isEmpty())
        return;
    // The timer is stopped, but this pass still runs once more.
    if (!is_inertial_available())
        timer_sensors_not_present->stop();
    bool all = true;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        // A temperature gauge means the sensor already reported, so the row needs no retry.
        if (ui.tableWidget->cellWidget(row, kTemperature))
            continue;
        QTableWidgetItem *marker = ui.tableWidget->item(row, kTemperature);
        if (!marker || marker->data(Qt::UserRole + 1).toString() != QLatin1String("not present"))
            continue;
        QTableWidgetItem *item = ui.tableWidget->item(row, 0);
        const QStringList words = item ? item->data(Qt::UserRole + 1).toStringList() : QStringList();
        if (words.size() < 3)
            continue;
        all = set_present_status_of_sensor(row, words.mid(0, 3).join(QLatin1Char(' '))) && all;
    }
    if (all)
        timer_sensors_not_present->stop();
}
